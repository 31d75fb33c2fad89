#include "common/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/exit_steps.h"
#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/testing/console_test_scope.h"
#include "common/testing/temp_dir.h"

namespace zelk {
namespace {

using platform::Cell;
using platform::CursorShape;
using testing::ConsoleTestScope;

TEST(ConsoleTest, InitTakesAttributeUnderCursorWithoutBlink) {
  ConsoleTestScope scope(true, 0x9E);
  EXPECT_EQ(con_text_attr(), 0x1E);
  ConArea a = con_area();
  EXPECT_EQ(a.x1, 1);
  EXPECT_EQ(a.y1, 1);
  EXPECT_EQ(a.x2, 80);
  EXPECT_EQ(a.y2, 25);
}

TEST(ConsoleTest, ClearFillsOnlyTheAreaAndHomesTheCursor) {
  ConsoleTestScope scope;
  con_fill(1, 1, 80, 25, 'x', 0x07);
  con_set_area(3, 2, 6, 4);
  con_set_text_attr(0x1F);
  con_clear();
  EXPECT_EQ(scope.Text(1, 1, 5, 8),
            "xxxxxxxx\n"
            "xx    xx\n"
            "xx    xx\n"
            "xx    xx\n"
            "xxxxxxxx");
  EXPECT_EQ(scope.At(3, 2), (Cell{' ', 0x1F}));
  EXPECT_EQ(scope.At(7, 2), (Cell{'x', 0x07}));
  EXPECT_EQ(con_where_x(), 3);
  EXPECT_EQ(con_where_y(), 2);
}

TEST(ConsoleTest, FillAndWriteAtLeaveTheCursor) {
  ConsoleTestScope scope;
  con_goto(5, 6);
  con_fill(10, 10, 12, 11, 0xB1, 0x4E);
  con_write_at("Hello", 3, 78, 0x70);
  EXPECT_EQ(scope.At(12, 11), (Cell{0xB1, 0x4E}));
  EXPECT_EQ(scope.At(13, 11), (Cell{' ', 0x07}));
  // Past column 80 the text goes on in the next row, as in video memory.
  EXPECT_EQ(scope.Text(3, 78, 1, 3), "Hel");
  EXPECT_EQ(scope.Text(4, 1, 1, 2), "lo");
  EXPECT_EQ(scope.At(1, 4).attr, 0x70);
  EXPECT_EQ(con_where_x(), 5);
  EXPECT_EQ(con_where_y(), 6);
  // Beyond the last cell nothing is written.
  con_write_at("ABC", 25, 79, 0x07);
  EXPECT_EQ(scope.Text(25, 79, 1, 2), "AB");
}

TEST(ConsoleTest, SetAreaRejectsBadRectanglesAndGotoIsRelative) {
  ConsoleTestScope scope;
  con_set_area(10, 5, 20, 8);
  EXPECT_EQ(con_where_x(), 10);
  EXPECT_EQ(con_where_y(), 5);
  struct Bad {
    int x1, y1, x2, y2;
  };
  for (Bad b : {Bad{5, 5, 4, 8}, Bad{5, 5, 8, 4}, Bad{0, 1, 10, 10}, Bad{1, 1, 81, 10},
                Bad{1, 1, 10, 26}}) {
    con_set_area(b.x1, b.y1, b.x2, b.y2);
    ConArea a = con_area();
    EXPECT_EQ(a.x1, 10) << b.x1 << "," << b.y1 << "," << b.x2 << "," << b.y2;
    EXPECT_EQ(a.y2, 8);
  }
  con_goto(3, 2);
  EXPECT_EQ(con_where_x(), 12);
  EXPECT_EQ(con_where_y(), 6);
  con_goto(12, 1);  // column 21 is outside the area
  EXPECT_EQ(con_where_x(), 12);
  con_goto(11, 4);
  EXPECT_EQ(con_where_x(), 20);
  EXPECT_EQ(con_where_y(), 8);
}

TEST(ConsoleTest, StandardOutputWrapsAndScrollsTheArea) {
  ConsoleTestScope scope;
  con_fill(1, 1, 80, 25, '.', 0x07);
  con_set_area(2, 2, 5, 3);
  con_set_text_attr(0x1E);
  con_write("abcdefg");  // wraps after 4 cells
  EXPECT_EQ(scope.Text(2, 2, 2, 4), "abcd\nefg.");
  con_write("\r\nXY");  // last row: scrolls the area up
  EXPECT_EQ(scope.Text(1, 1, 4, 6),
            "......\n"
            ".efg..\n"
            ".XY  .\n"
            "......");
  EXPECT_EQ(scope.At(4, 3), (Cell{' ', 0x1E}));
  EXPECT_EQ(con_where_x(), 4);
  EXPECT_EQ(con_where_y(), 3);
  con_write("\bZ");
  EXPECT_EQ(scope.Text(3, 2, 1, 4), "XZ  ");
}

TEST(ConsoleTest, WriteLineEndsWithCrLf) {
  ConsoleTestScope scope;
  con_write_line("one");
  con_write_line("two");
  EXPECT_EQ(scope.Text(1, 1, 2, 4), "one \ntwo ");
  EXPECT_EQ(con_where_x(), 1);
  EXPECT_EQ(con_where_y(), 3);
}

TEST(ConsoleTest, ReadKeyGivesZeroThenScanCode) {
  ConsoleTestScope scope;
  scope.term().PushKeys({'a', platform::keys::kDel, platform::keys::kF10, 13});
  EXPECT_EQ(con_read_key(), 'a');
  EXPECT_EQ(con_read_key(), 0);
  EXPECT_EQ(con_read_key(), 339 - 256);
  EXPECT_EQ(con_read_key(), 0);
  EXPECT_EQ(con_read_code(), 324);  // the pending scan code, as a full code
  EXPECT_EQ(con_read_code(), 13);
  EXPECT_THROW(con_read_key(), platform::ScriptExhausted);
}

TEST(ConsoleTest, KeyWaitPresentsTheScreenFirst) {
  ConsoleTestScope scope;
  con_write_at("shown", 1, 1, 0x07);
  scope.term().PushKey('x');
  EXPECT_EQ(scope.term().presents(), 0);
  con_read_key();
  EXPECT_EQ(scope.term().Row(1).substr(0, 5), "shown");
}

TEST(ConsoleTest, ClicksAndDoubleClicks) {
  ConsoleTestScope scope;
  auto& term = scope.term();
  term.PushClick(10, 5);
  term.PushClick(10, 5);  // within 400 ms on the same cell
  term.PushClick(10, 5);  // a third press starts again
  EXPECT_EQ(con_read_code(), 513);
  EXPECT_EQ(con_mouse_col(), 10);
  EXPECT_EQ(con_mouse_row(), 5);
  scope.clock().now += 400;
  EXPECT_EQ(con_read_code(), 523);
  EXPECT_EQ(con_read_code(), 513);
  // Too late, or on another cell: single clicks.
  scope.clock().now += 1000;
  term.PushClick(10, 5);
  term.PushClick(11, 5);
  EXPECT_EQ(con_read_code(), 513);
  EXPECT_EQ(con_read_code(), 513);
  term.PushClick(11, 5);
  scope.clock().now += 401;
  EXPECT_EQ(con_read_code(), 513);
  // con_read_key does not see the mouse.
  term.PushClick(1, 1);
  term.PushKey('k');
  EXPECT_EQ(con_read_key(), 'k');
}

TEST(ConsoleTest, BreakAtKeyReadWritesCaretCAndExits255) {
  ConsoleTestScope scope;
  con_write("abc");
  scope.term().PushBreak();
  try {
    con_read_key();
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 255);
  }
  EXPECT_EQ(scope.Text(1, 1, 1, 5), "abc^C");
  EXPECT_EQ(con_where_x(), 1);
  EXPECT_EQ(con_where_y(), 2);
  EXPECT_EQ(scope.term().Row(1).substr(0, 5), "abc^C");
  EXPECT_FALSE(BreakRequested());
}

TEST(ConsoleTest, SignalBreakIsNoticedAtScreenOutput) {
  ConsoleTestScope scope;
  RequestBreak();
  EXPECT_THROW(con_write_at("x", 5, 5, 0x07), ProgramExit);
  EXPECT_EQ(scope.Text(1, 1, 1, 2), "^C");
  // Once handled, the flag is gone and output works again.
  con_write("ok");
  EXPECT_EQ(scope.Text(2, 1, 1, 2), "ok");
}

TEST(ConsoleTest, ToneBeepsOncePerAlarm) {
  ConsoleTestScope scope;
  con_tone(10);  // below 19 Hz: ignored
  EXPECT_EQ(scope.term().beeps(), 0);
  for (int i = 0; i < 50; ++i) con_tone(440 + i);
  EXPECT_EQ(scope.term().beeps(), 1);
  con_silence();
  con_tone(880);
  EXPECT_EQ(scope.term().beeps(), 2);
}

TEST(ConsoleTest, PauseAdvancesTheClockAndPresents) {
  ConsoleTestScope scope;
  con_write_at("p", 1, 1, 0x07);
  con_pause(250);
  EXPECT_EQ(scope.clock().now, 250);
  EXPECT_EQ(scope.term().Row(1)[0], 'p');
}

TEST(ConsoleTest, BusyOutputIsCoalescedIntoFramesByTime) {
  ConsoleTestScope scope;
  // With the clock standing still, no amount of writing sends a frame.
  for (int i = 0; i < 100000; ++i) con_write_at("12345", 1, 1, 0x07);
  for (int i = 0; i < 10000; ++i) con_write("*");
  EXPECT_EQ(scope.term().presents(), 0);
  // With time passing, frames go out at most every 20 ms.
  for (int i = 0; i < 100000; ++i) {
    if (i % 100 == 0) scope.clock().now += 1;  // 1000 ms in all
    con_write_at("12345", 1, 1, 0x07);
  }
  EXPECT_GE(scope.term().presents(), 20);
  EXPECT_LE(scope.term().presents(), 51);
}

TEST(ConsoleTest, FieldWritesItsCellsAndIsCutAtTheRowsEnd) {
  ConsoleTestScope scope;
  con_fill(1, 3, 80, 3, '.', 0x07);
  ConField field(3, 77, 10, 0x4F);  // four cells: columns 77 to 80
  field.Put(0, "123456");
  EXPECT_EQ(scope.Row(3).substr(74), "..1234");
  EXPECT_EQ(scope.Row(4), std::string(80, ' '));  // nothing runs into the next row
  field.Put(3, '9');
  EXPECT_EQ(scope.Row(3).substr(76), "1239");
  EXPECT_EQ(scope.At(80, 3), (Cell{'9', 0x4F}));
  EXPECT_EQ(scope.At(76, 3), (Cell{'.', 0x07}));
  // What was put reaches the terminal with the next frame.
  con_flush();
  EXPECT_EQ(scope.term().Row(3).substr(76), "1239");
}

TEST(ConsoleTest, FieldWritesNoticeABreakAndSendFramesLikeOtherWrites) {
  {
    ConsoleTestScope scope;
    ConField field(1, 40, 1, 0x07);
    RequestBreak();
    unsigned writes = 0;
    try {
      for (; writes < 10 * kConFieldWritesPerCheck; ++writes) field.Put(0, 'x');
      FAIL() << "the break was never noticed";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 255);
    }
    EXPECT_LT(writes, kConFieldWritesPerCheck);
    EXPECT_EQ(scope.Text(1, 1, 1, 2), "^C");
    EXPECT_FALSE(BreakRequested());
  }
  ConsoleTestScope scope;
  ConField field(1, 1, 1, 0x07);
  for (int i = 0; i < 100000; ++i) field.Put(0, 'a');
  EXPECT_EQ(scope.term().presents(), 0);  // the clock stands still
  for (int i = 0; i < 100000; ++i) {
    if (i % 100 == 0) scope.clock().now += 1;  // 1000 ms in all
    field.Put(0, static_cast<char>('0' + i % 10));
  }
  EXPECT_GE(scope.term().presents(), 20);
  EXPECT_LE(scope.term().presents(), 51);
}

// Slow input: every read of the file takes 50 ms (a slow drive, a trickling pipe) and hands
// over a few bytes. Whatever the program drew before a read must be on the terminal when the
// read starts, however few screen writes there were since the last frame.
ConsoleTestScope* g_slow_scope = nullptr;
int g_slow_reads = 0;
int g_stale_reads = 0;
int g_break_at_read = 0;  // the read (1-based) interrupted by a break; 0: none

ssize_t SlowRead(int fd, void* buffer, std::size_t count) {
  ++g_slow_reads;
  const platform::Screen& model = con_screen();
  const platform::Screen& shown = g_slow_scope->term().Shown();
  if (!(model.cells() == shown.cells())) ++g_stale_reads;
  if (g_slow_reads == g_break_at_read) {
    RequestBreak();  // as SIGINT arriving during the wait
    errno = EINTR;
    return -1;
  }
  g_slow_scope->clock().now += 50;
  return ::read(fd, buffer, count < 16 ? count : 16);
}

class SlowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "TI  - line " + std::to_string(i) + "\r\n";
    temp_.Write("slow_input.txt", text);
    g_slow_reads = g_stale_reads = g_break_at_read = 0;
  }

  // Reads the file as the converter does, drawing the count of bytes after every read.
  void ReadDrawing(ConsoleTestScope& scope) {
    g_slow_scope = &scope;
    FileOps ops = PosixFileOps();
    ops.read = SlowRead;
    ScopedFileOps slow(ops);
    InputFile in;
    in.Open(path_);
    con_write_at("Processing line:", 5, 10, 0x1F);
    std::size_t bytes = 0;
    while (in.Fill()) {
      bytes += in.Available();
      in.Consume(in.Available());
      con_write_at(std::to_string(bytes), 5, 27, 0x1F);
    }
  }

  testing::TempDirScope temp_;
  const std::string path_ = temp_.Full("slow_input.txt");
};

TEST_F(SlowInputTest, WhatIsDrawnIsShownBeforeEveryRead) {
  ConsoleTestScope scope;
  ReadDrawing(scope);
  EXPECT_GT(g_slow_reads, 20);
  EXPECT_EQ(g_stale_reads, 0);
  EXPECT_EQ(scope.term().Row(5).substr(9, 16), "Processing line:");
}

TEST_F(SlowInputTest, BreakDuringASlowReadShowsCaretCAndExits255) {
  ConsoleTestScope scope;
  g_break_at_read = 5;
  con_goto(1, 7);
  try {
    ReadDrawing(scope);
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 255);
  }
  EXPECT_EQ(g_slow_reads, 5);  // not made again after the break
  EXPECT_EQ(scope.term().Row(7).substr(0, 2), "^C");
  EXPECT_FALSE(BreakRequested());
}

TEST(ConsoleTest, CursorShapes) {
  ConsoleTestScope scope;
  con_cursor_block();
  EXPECT_EQ(con_cursor_shape(), CursorShape::kBlock);
  con_cursor_hidden();
  EXPECT_EQ(con_cursor_shape(), CursorShape::kHidden);
  con_cursor_normal();
  EXPECT_EQ(con_cursor_shape(), CursorShape::kNormal);
  con_flush();
  EXPECT_EQ(scope.term().Shown().cursor_shape, CursorShape::kNormal);
}

TEST(ConsoleTest, ColourDisplayFollowsTheTerminal) {
  {
    ConsoleTestScope scope(true);
    EXPECT_TRUE(con_colour_display());
  }
  ConsoleTestScope scope(false);
  EXPECT_FALSE(con_colour_display());
}

}  // namespace
}  // namespace zelk
