#ifndef ZELK_PROGRAMS_BATCH_RUN_H_
#define ZELK_PROGRAMS_BATCH_RUN_H_

// How a run from the command line starts and ends, for both programs. Nothing here touches
// the terminal: standard input, output and error may be pipes or files.

#include <functional>
#include <string>

namespace zelk::programs {

// The exit code of a usage error.
constexpr int kUsageExit = 64;

// Writes "PROGRAM: REASON" and "Try 'PROGRAM --help'." on standard error; returns 64.
int UsageError(const std::string& program, const std::string& reason);

// Writes "PROGRAM: MESSAGE" on standard error (erasing the progress line first).
void ReportError(const std::string& program, const std::string& message);

// Writes `line` and a line end on standard output; on a terminal the bytes of names in it
// that would drive the terminal are shown escaped, as in ReportError.
void PrintResult(const std::string& line);

// Ends the program's result on standard output: hands what is buffered to the system and
// closes it. When any write to it failed (earlier, at the flush or at the close: a full disk,
// a closed pipe with SIGPIPE ignored, a descriptor that is not open or was closed when the
// program started), reports "PROGRAM:
// Runtime error N at writing standard output." with the system's text on standard error and
// returns N (the errno value); otherwise returns `code`. Nothing may go to standard output
// afterwards.
int FinishStandardOutput(const std::string& program, int code);

// Runs `body` with the batch signals and file calls in place and returns the exit code:
// body's own, ProgramExit's code (a signal's "Interrupted." is reported), a RuntimeError's
// number after "PROGRAM: Runtime error N at PLACE." and the system's text for N, 1 after any
// other exception. The end-of-program steps (the engine's close-all) run before the return.
int RunBatch(const std::string& program, const std::function<int()>& body);

}  // namespace zelk::programs

#endif  // ZELK_PROGRAMS_BATCH_RUN_H_
