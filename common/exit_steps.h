#ifndef ZELK_COMMON_EXIT_STEPS_H_
#define ZELK_COMMON_EXIT_STEPS_H_

#include <functional>

namespace zelk {

// The program's end-of-run steps, the stand-in for DOS's exit-procedure chain. Steps run once,
// the last registered first, on every way out: normal return, ProgramExit, an escaping
// exception, and a signal noticed at a safe point. The engine registers its close-all, the
// console its terminal restore and the printing of the last screen.
//
// A step that throws is abandoned and the remaining steps still run.
void AddExitStep(std::function<void()> step);

// Runs every registered step (latest first) and forgets them; a second call does nothing
// until new steps are registered.
void RunExitSteps();

// Signals only set a flag (SIGINT, SIGTERM, SIGHUP); the console checks it at every key read,
// line input and screen output and then ends the run with "^C" and exit code 255. SIGXFSZ is
// ignored, so that a write past the file-size limit fails with EFBIG.
void InstallBreakSignals();
bool BreakRequested();
// The signal that requested the break (SIGINT, SIGTERM or SIGHUP), 0 for none or for Ctrl-C
// typed as a key. The command-line modes end with 128 + this number.
int BreakSignal();
void ClearBreakRequest();
// For tests and for the console's own Ctrl-C key: as if the signal had come.
void RequestBreak();

}  // namespace zelk

#endif  // ZELK_COMMON_EXIT_STEPS_H_
