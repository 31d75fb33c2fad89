#ifndef ZELK_COMMON_PROGRAM_EXIT_H_
#define ZELK_COMMON_PROGRAM_EXIT_H_

#include <string>

namespace zelk {

// Thrown wherever the run must end: a way out the user chose, a fatal report, Ctrl-Break.
// Only main() catches it; it runs the end-of-program steps and returns `code`.
struct ProgramExit {
  int code;
};

// The run time's input/output error: an unexpected read or write failure that no screen
// handles. main() restores the terminal, prints "Runtime error N at PLACE." and returns N.
// `number` is the operating system's error code (errno); `place` names the operation and the
// file, for instance "reading notes.txt".
struct RuntimeError : ProgramExit {
  RuntimeError(int error_number, std::string where)
      : ProgramExit{error_number}, number(error_number), place(std::move(where)) {}
  int number;
  std::string place;
};

// The report line main() prints for a RuntimeError, without the line break.
std::string RuntimeErrorLine(const RuntimeError& error);

}  // namespace zelk

#endif  // ZELK_COMMON_PROGRAM_EXIT_H_
