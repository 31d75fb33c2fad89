// A program that crashes on a real (pseudo-)terminal: the fatal-signal handler gives the
// terminal its modes back and sends the bytes that end the program's screen, and nothing
// after them; the program still dies of the signal.

#include <curses.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "common/console.h"
#include "common/program_main.h"

namespace zelk {
namespace {

// A terminfo string capability of the current terminal, with parameters; empty when none.
std::string Cap(const char* name, int p1 = 0, int p2 = 0, bool with_params = false) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return std::string();
  return with_params ? std::string(tiparm(value, p1, p2)) : std::string(value);
}

// The bytes that end the program's screen on `term`, as the terminal's own entry gives them.
std::string ExpectedReset(bool alternate_screen) {
  std::string xm = Cap("XM");
  std::string bytes = !xm.empty() ? std::string(tiparm(xm.c_str(), 0)) : "\x1b[?1000l";
  bytes += Cap("Se") + Cap("sgr0") + Cap("cnorm");
  bytes += alternate_screen ? Cap("rmcup") : Cap("cup", 24, 0, true);
  return bytes;
}

struct Crash {
  std::string output;  // everything the program sent to the terminal
  int signal = 0;      // the signal it died of, 0 when it did not die of one
  termios before{};
  termios after{};
};

// Runs a program on a new pseudo-terminal (80 x 25, TERM=`term`) that draws a line and then
// raises `sig`.
Crash CrashOnPty(const char* term, int sig) {
  Crash crash;
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return crash;
  tcgetattr(slave, &crash.before);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    setenv("TERM", term, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    RunProgram([sig] {
      con_write_line("about to crash");
      con_flush();
      std::raise(sig);
    });
    _exit(99);  // not reached: the signal ends the program
  }
  int status = 0;
  bool ended = false;
  for (int polls = 0; polls < 200; ++polls) {  // at most 20 s
    pollfd pfd{master, POLLIN, 0};
    if (poll(&pfd, 1, 100) > 0) {
      char buffer[4096];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        crash.output.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
    }
    if (ended) break;  // and nothing more to read
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (WIFSIGNALED(status)) crash.signal = WTERMSIG(status);
  tcgetattr(slave, &crash.after);
  close(slave);
  close(master);
  return crash;
}

TEST(ProgramMainCrashTest, FatalSignalGivesTheTerminalBack) {
  struct Case {
    const char* term;
    int sig;
    bool alternate_screen;
  };
  const Case cases[] = {
    {"xterm-256color", SIGABRT, true},
    {"linux", SIGABRT, false},
#if !defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers their own report of a segmentation fault comes first.
    {"xterm-256color", SIGSEGV, true},
    {"linux", SIGSEGV, false},
#endif
  };
  for (const Case& c : cases) {
    int err = 0;
    if (setupterm(const_cast<char*>(c.term), -1, &err) != OK) continue;  // entry not installed
    std::string expected = ExpectedReset(c.alternate_screen);
    del_curterm(cur_term);
    SCOPED_TRACE(std::string(c.term) + " signal " + std::to_string(c.sig));

    Crash crash = CrashOnPty(c.term, c.sig);
    EXPECT_EQ(crash.signal, c.sig);
    std::size_t drawn = crash.output.find("about to crash");
    ASSERT_NE(drawn, std::string::npos) << crash.output;
    // The reset bytes come last, and nothing follows them (no curses ending).
    ASSERT_GE(crash.output.size(), expected.size());
    EXPECT_EQ(crash.output.substr(crash.output.size() - expected.size()), expected);
    // The modes are the user's again: line editing, echo, flow control, the quit and
    // suspend keys.
    EXPECT_EQ(crash.after.c_lflag, crash.before.c_lflag);
    EXPECT_EQ(crash.after.c_iflag, crash.before.c_iflag);
    EXPECT_EQ(crash.after.c_oflag, crash.before.c_oflag);
    EXPECT_EQ(crash.after.c_cc[VSUSP], crash.before.c_cc[VSUSP]);
    EXPECT_EQ(crash.after.c_cc[VQUIT], crash.before.c_cc[VQUIT]);
    EXPECT_NE(crash.after.c_lflag & ICANON, 0u);
    EXPECT_NE(crash.after.c_lflag & ECHO, 0u);
  }
}

}  // namespace
}  // namespace zelk
