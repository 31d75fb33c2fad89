#include "common/program_main.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "common/console.h"
#include "common/exit_steps.h"
#include "common/program_exit.h"
#include "platform/testing/fake_terminal.h"

namespace zelk {
namespace {

// Runs a body on a fake terminal; returns the exit code and what was printed afterwards.
struct RunResult {
  int code;
  std::string printed;
  bool restored;
};

// A terminal that notes its restore in the output, to show the order of the steps.
class NotingTerminal : public platform::FakeTerminal {
 public:
  std::FILE* out = nullptr;
  void Restore() override {
    if (!restored() && out != nullptr) std::fputs("[restored]\n", out);
    platform::FakeTerminal::Restore();
  }
};

RunResult RunBody(const std::function<void(platform::FakeTerminal&)>& body,
                  bool note_restore = false) {
  ClearBreakRequest();
  NotingTerminal term;
  platform::FakeClock clock;
  con_screen() = platform::Screen{};
  std::FILE* out = std::tmpfile();
  if (note_restore) term.out = out;
  int code = RunProgramOn(
      term, clock, [&] { body(term); }, out);
  std::string printed;
  std::rewind(out);
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) printed.append(buffer, n);
  std::fclose(out);
  return {code, printed, term.restored()};
}

TEST(ProgramMainTest, NormalEndPrintsTheLastScreen) {
  int steps = 0;
  RunResult run = RunBody([&](platform::FakeTerminal&) {
    AddExitStep([&] { ++steps; });
    con_clear();
    con_write_line("Records added: 3");
    con_write_at("\xC9\xCD\xBB", 3, 5, 0x1F);
  });
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.restored);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(run.printed, "Records added: 3\n\n    ╔═╗\n");
}

TEST(ProgramMainTest, WaysOut) {
  struct Case {
    const char* name;
    std::function<void(platform::FakeTerminal&)> body;
    int code;
    const char* printed;
  };
  const Case cases[] = {
      {"ProgramExit",
       [](platform::FakeTerminal&) {
         con_write("bye");
         throw ProgramExit{7};
       },
       7, "bye\n"},
      {"RuntimeError: report after the screen",
       [](platform::FakeTerminal&) {
         con_write("reading");
         throw RuntimeError(5, "reading NOTES.TXT");
       },
       5, "reading\nRuntime error 5 at reading NOTES.TXT.\n"},
      {"Ctrl-C at a key read",
       [](platform::FakeTerminal& term) {
         con_write("Name? ");
         term.PushBreak();
         con_read_line();
       },
       255, "Name? ^C\n"},
      {"signal noticed at output",
       [](platform::FakeTerminal&) {
         RequestBreak();
         con_write("*");
       },
       255, "^C\n"},
      {"other exception", [](platform::FakeTerminal&) { throw std::runtime_error("boom"); }, 1,
       "Internal error: boom\n"},
  };
  for (const Case& c : cases) {
    int steps = 0;
    RunResult run = RunBody([&](platform::FakeTerminal& term) {
      AddExitStep([&] { ++steps; });
      c.body(term);
    });
    EXPECT_EQ(run.code, c.code) << c.name;
    EXPECT_EQ(run.printed, c.printed) << c.name;
    EXPECT_TRUE(run.restored) << c.name;
    EXPECT_EQ(steps, 1) << c.name;
  }
}

TEST(ProgramMainTest, LastScreenFollowsTheTerminal) {
  struct Case {
    const char* name;
    bool alternate_screen;
    bool unicode;
    bool shown;
    bool fail;
    const char* printed;
  };
  const Case cases[] = {
      {"alternate screen, UTF-8", true, true, true, false,
       "Done \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x96\x88\n"},
      // Outside a UTF-8 locale the screen used the line-drawing set and ASCII stand-ins:
      // what is printed has no byte above 127 either.
      {"alternate screen, not UTF-8", true, false, true, false, "Done +=+ #\n"},
      // The last screen is still on the terminal (TERM=linux, vt100): printed once is enough.
      {"no alternate screen", false, true, true, false, ""},
      {"no alternate screen, report still printed", false, false, true, true,
       "Runtime error 27 at writing OUT.ZEX.\n"},
      // Too small from the start, the terminal showed only its notice: the user never saw
      // the screen, so nothing of it is printed.
      {"screen never shown", true, true, false, false, ""},
      {"screen never shown, report still printed", true, true, false, true,
       "Runtime error 27 at writing OUT.ZEX.\n"},
  };
  for (const Case& c : cases) {
    RunResult run = RunBody([&](platform::FakeTerminal& term) {
      term.set_alternate_screen(c.alternate_screen);
      term.set_unicode(c.unicode);
      term.set_shown_screen(c.shown);
      con_clear();
      con_write("Done \xC9\xCD\xBB \xDB");
      if (c.fail) throw RuntimeError(27, "writing OUT.ZEX");
    });
    EXPECT_EQ(run.printed, c.printed) << c.name;
    EXPECT_TRUE(run.restored) << c.name;
    if (!c.unicode) {
      for (char ch : run.printed) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << c.name;
    }
  }
}

TEST(ProgramMainTest, StepsRunInOrderAndOnce) {
  std::string order;
  RunResult run = RunBody(
      [&](platform::FakeTerminal&) {
        // Registered later than the console's steps (as the engine's close-all is), so it
        // runs first, while the screen is still there.
        AddExitStep([&] { order += "engine "; });
        con_write("done");
        throw RuntimeError(28, "writing OUT.ZEX");
      },
      true);
  EXPECT_EQ(order, "engine ");
  EXPECT_EQ(run.printed, "[restored]\ndone\nRuntime error 28 at writing OUT.ZEX.\n");
  EXPECT_EQ(run.code, 28);
  RunExitSteps();  // nothing of the run is left to run again
  EXPECT_EQ(order, "engine ");
}

}  // namespace
}  // namespace zelk
