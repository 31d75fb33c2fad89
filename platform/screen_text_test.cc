#include "platform/screen_text.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_terminal.h"

namespace zelk::platform {
namespace {

TEST(ScreenTextTest, TrimsBlanksAndEmptyRowsAndShowsGlyphs) {
  Screen screen;
  EXPECT_EQ(ScreenAsText(screen), "");
  std::string row1 = "\xC9\xCD\xBB Done";
  screen.PutText(1, 1, row1.data(), static_cast<int>(row1.size()), 0x1F);
  screen.PutText(3, 3, "x", 1, 0x07);
  EXPECT_EQ(ScreenAsText(screen), "╔═╗ Done\n\n  x\n");
  screen.PutText(80, 25, "z", 1, 0x07);
  std::string text = ScreenAsText(screen);
  EXPECT_EQ(text.substr(text.size() - 3), " z\n");
}

TEST(FakeTerminalTest, ScriptedInputAndRecordedOutput) {
  FakeTerminal term(false);
  EXPECT_FALSE(term.HasColour());
  term.PushBytes("\x1b[6;5~a\x03");
  term.PushClick(4, 2);
  InputEvent e;
  ASSERT_TRUE(term.ReadInput(e, -1));
  EXPECT_EQ(e.key, 374);
  ASSERT_TRUE(term.ReadInput(e, -1));
  EXPECT_EQ(e.key, 'a');
  ASSERT_TRUE(term.ReadInput(e, -1));
  EXPECT_EQ(e.kind, InputEvent::Kind::kBreak);
  ASSERT_TRUE(term.ReadInput(e, 0));
  EXPECT_EQ(e.kind, InputEvent::Kind::kMousePress);
  EXPECT_EQ(e.col, 4);
  EXPECT_FALSE(term.ReadInput(e, 10));
  EXPECT_THROW(term.ReadInput(e, -1), ScriptExhausted);

  Screen screen;
  screen.PutText(1, 2, "hi", 2, 0x07);
  term.Present(screen);
  EXPECT_EQ(term.presents(), 1);
  EXPECT_EQ(term.Row(2).substr(0, 3), "hi ");
  EXPECT_EQ(term.Row(2).size(), 80u);
  term.Beep();
  term.Restore();
  EXPECT_EQ(term.beeps(), 1);
  EXPECT_TRUE(term.restored());

  FakeClock clock;
  clock.SleepMs(30);
  EXPECT_EQ(clock.NowMs(), 30);
}

}  // namespace
}  // namespace zelk::platform
