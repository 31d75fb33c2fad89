#ifndef ZELK_COMMON_PROGRAM_MAIN_H_
#define ZELK_COMMON_PROGRAM_MAIN_H_

#include <cstdio>
#include <functional>

#include "platform/terminal.h"

namespace zelk {

// Runs a full-screen program on the user's terminal and returns its exit code:
// - installs the break signals (SIGINT, SIGTERM, SIGHUP set the break flag), starts the
//   terminal and the clock, binds and initialises the console;
// - registers the end-of-program steps: give the terminal back, then print the last screen
//   (its text, without colours, trailing blanks and empty rows trimmed) on the user's
//   normal terminal, so that the final report or an error report stays readable;
// - runs `body`; ProgramExit gives its code; RuntimeError additionally prints
//   "Runtime error N at PLACE." after the terminal is restored and gives N; any other
//   exception prints a short message and gives 1; the end-of-program steps run exactly once
//   on every way out.
// Without a usable terminal it prints why and returns 1 without running `body`.
int RunProgram(const std::function<void()>& body);

// RunProgram's work on a terminal and clock the caller has started, printing the last screen
// and any report to `out` (the user's terminal is standard output). The break signals are
// the caller's. Tests run it on the fake terminal.
int RunProgramOn(platform::Terminal& terminal, platform::Clock& clock,
                 const std::function<void()>& body, std::FILE* out);

}  // namespace zelk

#endif  // ZELK_COMMON_PROGRAM_MAIN_H_
