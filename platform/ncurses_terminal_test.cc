// The real terminal on a pseudo-terminal: what the user types reaches the program as the
// key decoder decodes it, and a new size becomes a resize event.

#include "platform/ncurses_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace zelk::platform {
namespace {

// Text of one event: "k374" key, "m5,3" press, "r" resize, "b" break.
std::string EventText(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::kKey:
      return "k" + std::to_string(e.key);
    case InputEvent::Kind::kMousePress:
      return "m" + std::to_string(e.col) + "," + std::to_string(e.row);
    case InputEvent::Kind::kResize:
      return "r";
    case InputEvent::Kind::kBreak:
      return "b";
    case InputEvent::Kind::kNone:
      return "?";
  }
  return "?";
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reads what the program sends to the terminal (so that it never blocks) for `ms`, or until
// the child has reported `until`; returns what the child reported on `report` meanwhile.
std::string Pump(int master, int report, int ms, const char* until = nullptr) {
  std::string reported;
  for (int waited = 0; waited < ms; waited += 5) {
    if (until != nullptr && reported.find(until) != std::string::npos) break;
    pollfd fds[2] = {{master, POLLIN, 0}, {report, POLLIN, 0}};
    if (poll(fds, 2, 5) <= 0) continue;
    char buffer[4096];
    if (fds[0].revents & POLLIN) {
      if (read(master, buffer, sizeof buffer) <= 0) break;
    }
    if (fds[1].revents & POLLIN) {
      ssize_t n = read(report, buffer, sizeof buffer);
      if (n > 0) reported.append(buffer, static_cast<std::size_t>(n));
    }
  }
  return reported;
}

TEST(NcursesTerminalTest, TypedBytesBecomeEventsThroughTheDecoder) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    close(report[0]);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::string error;
    std::unique_ptr<Terminal> terminal = StartNcursesTerminal(nullptr, &error);
    if (terminal == nullptr) _exit(2);
    WriteAll(report[1], "ready ");
    // Every event until 'q' (or nothing for five seconds).
    InputEvent e;
    while (terminal->ReadInput(e, 5000)) {
      WriteAll(report[1], EventText(e) + " ");
      if (e.kind == InputEvent::Kind::kKey && e.key == 'q') break;
    }
    terminal->Restore();
    _exit(0);
  }
  close(report[1]);
  std::string reported = Pump(master, report[0], 5000, "ready");
  if (reported.find("ready") == std::string::npos) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    GTEST_SKIP() << "the terminal did not start on the pseudo-terminal (no xterm-256color entry?)";
  }
  struct Step {
    const char* bytes;
    int pause_ms;  // before the next step
  };
  const Step steps[] = {
      // Each step arrives whole: how a sequence split between reads is held back is the key
      // decoder's (DecodeKeys, tested without a clock), and a pause here would make this test
      // depend on the machine's load.
      {"\x1b[6;5~", 50},                   // Ctrl-PgDn
      {"\x1b", 150},                       // a lone Esc: the Esc key after a moment
      {"\x1b[<0;5;3M\x1b[<0;5;3m", 50},    // a press and its release
      {"\x1b[<0;90;3M\x1b[<0;90;3m", 50},  // a press right of the 80 columns: none
      {"\xc3\xa9", 50},                    // a UTF-8 character
  };
  for (const Step& step : steps) {
    WriteAll(master, step.bytes);
    reported += Pump(master, report[0], step.pause_ms);
  }
  ws.ws_row = 30;
  ws.ws_col = 100;
  ioctl(master, TIOCSWINSZ, &ws);  // the terminal grows
  reported += Pump(master, report[0], 300);
  WriteAll(master, "q");
  reported += Pump(master, report[0], 5000, "k113");
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) != pid; ++i) {
    reported += Pump(master, report[0], 50);
  }
  kill(pid, SIGKILL);  // in case it still runs
  waitpid(pid, nullptr, WNOHANG);
  close(report[0]);
  close(slave);
  close(master);
  EXPECT_EQ(reported, "ready k374 k27 m5,3 k130 r k113 ");
}

}  // namespace
}  // namespace zelk::platform
