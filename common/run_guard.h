#ifndef ZELK_COMMON_RUN_GUARD_H_
#define ZELK_COMMON_RUN_GUARD_H_

// The one place where the exceptions that end a run are caught: both programs' screens
// (RunProgramOn) and their batch runs (RunBatch) call their work through GuardRun and then
// report the way it ended in their own manner.

#include <functional>
#include <string>

namespace zelk {

// How a run ended.
struct RunEnd {
  enum class Way {
    kReturned,      // the body returned its code
    kProgramExit,   // ProgramExit{code}: a way out, a fatal report, a break
    kRuntimeError,  // RuntimeError: `code` is its number, `place` its place
    kInternal,      // any other exception: `code` is 1
  };
  Way way = Way::kReturned;
  int code = 0;
  std::string place;     // kRuntimeError: what was being done ("reading notes.txt")
  std::string internal;  // kInternal: "Internal error: WHAT" or "Internal error."
};

// Runs `body` and returns how it ended; no exception leaves it.
RunEnd GuardRun(const std::function<int()>& body);

}  // namespace zelk

#endif  // ZELK_COMMON_RUN_GUARD_H_
