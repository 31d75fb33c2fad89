/*
 * Checks the text made from a screen, in Unicode and in ASCII, and then the fake terminal and
 * clock that other tests rely on. The text tests draw into a Screen and compare whole strings, so
 * trimming and glyph choice are checked together.
 */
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
  // The z stands in column 80, so the 79 blanks before it are kept as leading text.
  EXPECT_EQ(text.substr(text.size() - 3), " z\n");
}

TEST(ScreenTextTest, AsciiGlyphsOutsideUtf8) {
  Screen screen;
  std::string row = "\xC9\xCD\xBB \x84\xB0\x10 caf\x82";
  screen.PutText(1, 1, row.data(), static_cast<int>(row.size()), 0x1F);
  EXPECT_EQ(ScreenAsText(screen, false), "+=+ a#> cafe\n");
  // Every code comes out as one byte below 128.
  for (int ch = 0; ch < 256; ++ch) {
    Screen one;
    one.Put(1, 1, Cell{static_cast<std::uint8_t>(ch), 0x07});
    // The x in column 2 keeps column 1 from being trimmed when its code is a blank: the glyph, x
    // and the newline make three bytes.
    one.PutText(2, 1, "x", 1, 0x07);
    std::string text = ScreenAsText(one, false);
    ASSERT_EQ(text.size(), 3u) << ch;
    EXPECT_LT(static_cast<unsigned char>(text[0]), 0x80) << ch;
  }
}

TEST(FakeTerminalTest, ScriptedInputAndRecordedOutput) {
  FakeTerminal term(false);
  EXPECT_FALSE(term.HasColour());
  // One push gives three events: the escape sequence becomes key 374 (256 + 118), then comes the
  // letter, and byte 3 becomes a break.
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
  // The queue is as empty as in the line before; only the missing time limit turns the timeout
  // into a throw.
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
