#include "common/program_main.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "common/console.h"
#include "common/exit_steps.h"
#include "common/program_exit.h"
#include "common/run_guard.h"
#include "platform/ncurses_terminal.h"
#include "platform/screen_text.h"
#include "platform/system_clock.h"
#include "platform/terminal_reset.h"

namespace zelk {
namespace {

// What gives the terminal back after a crash, and whether it is still to be done (set while
// the program has the terminal, cleared when it gives it back).
platform::TerminalReset g_crash_reset;
volatile std::sig_atomic_t g_crash_reset_armed = 0;

// A crash must not leave the user's terminal in raw mode: its modes back and the bytes that
// end the program's screen, nothing that is unsafe in a signal handler; then die as before.
extern "C" void OnFatalSignal(int sig) {
  if (g_crash_reset_armed != 0) {
    g_crash_reset_armed = 0;
    const platform::TerminalReset& r = g_crash_reset;
    if (r.has_modes) tcsetattr(r.modes_fd, TCSANOW, &r.modes);
    if (r.out_fd >= 0 && r.size > 0) {
      ssize_t unused = write(r.out_fd, r.bytes, r.size);
      (void)unused;  // nothing more can be done about a failed write here
    }
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void InstallFatalSignals() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own report of a crash is worth more than a tidy terminal.
  for (int sig : {SIGABRT}) std::signal(sig, OnFatalSignal);
#else
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, OnFatalSignal);
#endif
}

void PrintLine(std::FILE* out, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace

int RunProgramOn(platform::Terminal& terminal, platform::Clock& clock,
                 const std::function<void()>& body, std::FILE* out) {
  con_bind(&terminal, &clock);
  // Steps run latest first: the terminal is given back, then the last screen is printed,
  // unless the terminal had no alternate screen and the last screen is still on it, or the
  // terminal never showed the screen (too small from the start: the user saw only the
  // notice). It is printed with the glyphs the screen used: outside a UTF-8 locale no byte
  // above 127.
  AddExitStep([out, &terminal] {
    if (!terminal.HasAlternateScreen() || !terminal.HasShownScreen()) return;
    std::string text = platform::ScreenAsText(con_screen(), terminal.ShowsUnicode());
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
  });
  AddExitStep([&terminal] {
    con_flush();
    g_crash_reset_armed = 0;
    terminal.Restore();
  });

  const RunEnd end = GuardRun([&body] {
    con_init();
    body();
    return 0;
  });
  std::string report = end.internal;
  if (end.way == RunEnd::Way::kRuntimeError) {
    report = RuntimeErrorLine(RuntimeError(end.code, end.place));
  }
  RunExitSteps();
  if (!report.empty()) PrintLine(out, report);
  con_bind(nullptr, nullptr);
  return end.code;
}

int RunProgram(const std::function<void()>& body) {
  InstallBreakSignals();  // before curses starts, so that it leaves these signals to us
  std::string error;
  std::unique_ptr<platform::Terminal> terminal =
      platform::StartNcursesTerminal(&BreakRequested, &error, &g_crash_reset);
  if (terminal == nullptr) {
    std::fprintf(stderr, "This program needs a terminal: %s.\n", error.c_str());
    return 1;
  }
  platform::SystemClock clock;
  g_crash_reset_armed = 1;
  InstallFatalSignals();
  return RunProgramOn(*terminal, clock, body, stdout);
}

}  // namespace zelk
