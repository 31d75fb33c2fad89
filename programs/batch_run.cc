#include "programs/batch_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/exit_steps.h"
#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/run_guard.h"
#include "common/standard_descriptors.h"
#include "common/terminal_text.h"
#include "programs/batch_progress.h"

namespace zelk::programs {
namespace {

// The system's text for an errno value, or empty for a number it does not know.
std::string SystemText(int number) {
  const char* text = std::strerror(number);
  if (text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) return {};
  return text;
}

// The exit code of a run ended by ProgramExit{code}: 128 + the signal's number (130, 143, 129
// for SIGINT, SIGTERM, SIGHUP) when a signal ended it, else the code itself.
int SignalExitCode(int code) { return BreakSignal() != 0 ? 128 + BreakSignal() : code; }

// "PROGRAM: Runtime error N at PLACE." and the system's text for N.
void ReportRuntimeError(const std::string& program, const RuntimeError& error) {
  std::string line = RuntimeErrorLine(error);
  const std::string text = SystemText(error.number);
  if (!text.empty()) line += " (" + text + ")";
  ReportError(program, line);
}

}  // namespace

int UsageError(const std::string& program, const std::string& reason) {
  const std::string shown = TextForDescriptor(reason, STDERR_FILENO);
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), shown.c_str(),
               program.c_str());
  return kUsageExit;
}

void ReportError(const std::string& program, const std::string& message) {
  TheProgressLine().Erase();
  // A name in the message may hold bytes that would drive the user's terminal.
  const std::string shown = TextForDescriptor(message, STDERR_FILENO);
  std::fprintf(stderr, "%s: %s\n", program.c_str(), shown.c_str());
  std::fflush(stderr);
}

int FinishStandardOutput(const std::string& program, int code) {
  // A write that failed when the buffer filled leaves the error flag; the flush and the close
  // report their own failures with errno.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  int error = errno;
  const bool clean = std::ferror(stdout) == 0;
  errno = 0;
  const bool closed = std::fclose(stdout) == 0;
  if (error == 0) error = errno;
  if (flushed && clean && closed && !WasClosedAtStart(STDOUT_FILENO)) return code;
  // Standard output closed by the caller was filled with /dev/null: nothing reached anybody.
  if (WasClosedAtStart(STDOUT_FILENO)) error = EBADF;
  if (error == 0) error = EIO;  // an earlier write failed and its errno is gone
  ReportRuntimeError(program, RuntimeError(error, "writing standard output"));
  return error;
}

void PrintResult(const std::string& line) {
  const std::string shown = TextForDescriptor(line, STDOUT_FILENO);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fputc('\n', stdout);
}

int RunBatch(const std::string& program, const std::function<int()>& body) {
  // Signals set the break flag; the file calls see it at every open, read and write (and a
  // load after every record), and the run ends with 128 + the signal's number after the
  // end-of-program steps have closed the database correctly, as on the screens.
  InstallBreakSignals();
  const RunEnd end = GuardRun(body);
  int code = end.code;
  switch (end.way) {
    case RunEnd::Way::kRuntimeError:
      ReportRuntimeError(program, RuntimeError(end.code, end.place));
      break;
    case RunEnd::Way::kProgramExit:
      if (BreakSignal() != 0) {
        // On a terminal the cursor stands after the progress line or the terminal's echo of
        // ^C: the message starts a line of its own instead of overwriting them in part.
        if (::isatty(STDERR_FILENO) == 1) TheProgressLine().EndLine();
        ReportError(program, "Interrupted.");
      }
      code = SignalExitCode(end.code);
      break;
    case RunEnd::Way::kInternal:
      ReportError(program, end.internal);
      break;
    case RunEnd::Way::kReturned:
      break;
  }
  TheProgressLine().Erase();
  RunExitSteps();
  return code;
}

}  // namespace zelk::programs
