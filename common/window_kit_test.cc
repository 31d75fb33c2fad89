/*
 * Opens windows on a test console and reads the resulting cells back, either as pictures of
 * characters and attributes or cell by cell. Tests of closing copy the whole screen first and
 * compare it afterwards, so a single stray cell fails them. Console and window stack are global,
 * so a ConsoleTestScope comes before any drawing, and a new one is made for each table row;
 * several tests leave windows open and count on the next scope to start afresh. Expected positions
 * are worked out by hand from top, left, height and width, which are given in that order.
 */
#include "common/window_kit.h"

#include <gtest/gtest.h>

#include <map>

#include "common/console.h"
#include "common/testing/console_test_scope.h"
#include "platform/cp437.h"

namespace zelk {
namespace {

using platform::Cell;
using testing::ConsoleTestScope;

// The four values differ, so a cell's attribute alone tells which drawing step wrote it last;
// Attrs depends on this.
constexpr std::uint8_t kBack = 0x07, kText = 0x1E, kFrame = 0x1F, kShadow = 0x08;

// The block as UTF-8 glyphs, rows joined by '\n'.
std::string Glyphs(int top, int left, int height, int width) {
  std::string out;
  for (int row = top; row < top + height; ++row) {
    // The newline goes before every row but the first, so expected pictures end without one.
    if (row > top) out.push_back('\n');
    for (int col = left; col < left + width; ++col) {
      // Cells hold code page 437 bytes. Converting them lets the expected frames be typed in the
      // source as they look on screen.
      platform::AppendUtf8(platform::kCp437ToUnicode[con_screen().Get(col, row).ch], out);
    }
  }
  return out;
}

// The block's attributes as letters: '.' background, 't' text, 'f' frame, 's' shadow.
std::string Attrs(int top, int left, int height, int width) {
  std::string out;
  for (int row = top; row < top + height; ++row) {
    if (row > top) out.push_back('\n');
    for (int col = left; col < left + width; ++col) {
      switch (con_screen().Get(col, row).attr) {
        case kBack:
          out.push_back('.');
          break;
        case kText:
          out.push_back('t');
          break;
        case kFrame:
          out.push_back('f');
          break;
        case kShadow:
          out.push_back('s');
          break;
        // No expected picture contains '?', so an attribute from outside the four makes the
        // comparison fail at the cell where it stands.
        default:
          out.push_back('?');
          break;
      }
    }
  }
  return out;
}

// Dots instead of spaces, so that a cell the window left alone differs from one it blanked.
void FillBackground() { con_fill(1, 1, 80, 25, '.', kBack); }

struct WindowCase {
  int style;
  int shadow;
  const char* glyphs;  // rows 2..8, columns 2..15 around a window at row 3, column 5, 4 x 8
  // The same block in the letters of Attrs. It is needed beside the glyphs because shadow kinds 1
  // and 2 change nothing but the attribute.
  const char* attrs;
};

// The table uses each frame style from 0 to 8 once, paired with varying shadows. Kinds 0 and 11
// lie just outside the valid range on either side and must leave the surroundings as dots.
TEST(WindowKitTest, FramesAndShadowsCellByCell) {
  const WindowCase cases[] = {
      {1, 2,
       "..............\n"
       "...┌──────┐...\n"
       "...│      │...\n"
       "...│      │...\n"
       "...└──────┘...\n"
       "..............\n"
       "..............",
       "..............\n"
       "...ffffffff...\n"
       "...fttttttfss.\n"
       "...fttttttfss.\n"
       "...ffffffffss.\n"
       ".....ssssssss.\n"
       ".............."},
      {2, 1,
       "..............\n"
       "...╔══════╗...\n"
       "...║      ║...\n"
       "...║      ║...\n"
       "...╚══════╝...\n"
       "..............\n"
       "..............",
       "..............\n"
       "...ffffffff...\n"
       ".ssfttttttf...\n"
       ".ssfttttttf...\n"
       ".ssffffffff...\n"
       ".ssssssss.....\n"
       ".............."},
      {3, 4,
       "..............\n"
       "...╒══════╕...\n"
       "...│      │██.\n"
       "...│      │██.\n"
       "...╘══════╛██.\n"
       ".....████████.\n"
       "..............",
       "..............\n"
       "...ffffffff...\n"
       "...fttttttfss.\n"
       "...fttttttfss.\n"
       "...ffffffffss.\n"
       ".....ssssssss.\n"
       ".............."},
      {4, 5,
       "..............\n"
       "...╓──────╖...\n"
       ".░░║      ║...\n"
       ".░░║      ║...\n"
       ".░░╙──────╜...\n"
       ".░░░░░░░░.....\n"
       "..............",
       "..............\n"
       "...ffffffff...\n"
       ".ssfttttttf...\n"
       ".ssfttttttf...\n"
       ".ssffffffff...\n"
       ".ssssssss.....\n"
       ".............."},
      {5, 8,
       "..............\n"
       "...████████...\n"
       "...█      █▒▒.\n"
       "...█      █▒▒.\n"
       "...████████▒▒.\n"
       ".....▒▒▒▒▒▒▒▒.\n"
       "..............",
       "..............\n"
       "...ffffffff...\n"
       "...fttttttfss.\n"
       "...fttttttfss.\n"
       "...ffffffffss.\n"
       ".....ssssssss.\n"
       ".............."},
      {6, 10,
       "..............\n"
       "...░░░░░░░░...\n"
       "...░      ░▓▓.\n"
       "...░      ░▓▓.\n"
       "...░░░░░░░░▓▓.\n"
       ".....▓▓▓▓▓▓▓▓.\n"
       "..............",
       "..............\n"
       "...ffffffff...\n"
       "...fttttttfss.\n"
       "...fttttttfss.\n"
       "...ffffffffss.\n"
       ".....ssssssss.\n"
       ".............."},
      {7, 9,
       "..............\n"
       "...▒▒▒▒▒▒▒▒...\n"
       ".▓▓▒      ▒...\n"
       ".▓▓▒      ▒...\n"
       ".▓▓▒▒▒▒▒▒▒▒...\n"
       ".▓▓▓▓▓▓▓▓.....\n"
       "..............",
       "..............\n"
       "...ffffffff...\n"
       ".ssfttttttf...\n"
       ".ssfttttttf...\n"
       ".ssffffffff...\n"
       ".ssssssss.....\n"
       ".............."},
      {8, 0,
       "..............\n"
       "...▓▓▓▓▓▓▓▓...\n"
       "...▓      ▓...\n"
       "...▓      ▓...\n"
       "...▓▓▓▓▓▓▓▓...\n"
       "..............\n"
       "..............",
       "..............\n"
       "...ffffffff...\n"
       "...fttttttf...\n"
       "...fttttttf...\n"
       "...ffffffff...\n"
       "..............\n"
       ".............."},
      {0, 11,
       "..............\n"
       "...        ...\n"
       "...        ...\n"
       "...        ...\n"
       "...        ...\n"
       "..............\n"
       "..............",
       "..............\n"
       "...ffffffff...\n"
       "...fttttttf...\n"
       "...fttttttf...\n"
       "...ffffffff...\n"
       "..............\n"
       ".............."},
  };
  for (const WindowCase& c : cases) {
    ConsoleTestScope scope;
    FillBackground();
    win_open(3, 5, 4, 8, kText, kFrame, c.style, kShadow, c.shadow, 0);
    // The window covers rows 3 to 6 and columns 5 to 12, and shadows reach from column 3 to 14 and
    // down to row 7. The block is one cell larger all round, so its border of dots shows that
    // nothing was drawn further out.
    std::string glyphs = Glyphs(2, 2, 7, 14);
    if (c.style == 0) {
      // The blank frame is made of spaces in the frame attribute.
      EXPECT_EQ(glyphs, c.glyphs);
      // In the glyph picture a blank frame looks just like the interior, so the frame cells are
      // also checked together with their attribute.
      for (int col = 5; col <= 12; ++col) {
        EXPECT_EQ(scope.At(col, 3), (Cell{' ', kFrame})) << col;
        EXPECT_EQ(scope.At(col, 6), (Cell{' ', kFrame})) << col;
      }
      EXPECT_EQ(scope.At(5, 4), (Cell{' ', kFrame}));
      EXPECT_EQ(scope.At(12, 4), (Cell{' ', kFrame}));
      EXPECT_EQ(Attrs(2, 2, 7, 14), c.attrs);
      continue;
    }
    EXPECT_EQ(glyphs, c.glyphs) << "style " << c.style << " shadow " << c.shadow;
    EXPECT_EQ(Attrs(2, 2, 7, 14), c.attrs) << "style " << c.style << " shadow " << c.shadow;
  }
}

TEST(WindowKitTest, EveryShadowKindItsSideAndCharacter) {
  // Window rows 5-8, columns 10-17. The cell beside the second row and the cell below the
  // bottom row, on the right and on the left; '.' means untouched background.
  struct KindCase {
    int kind;
    std::uint8_t right_ch, left_ch;  // the shadow character on that side, or '.'
  };
  // Kinds 1 and 2 are listed with '.' on both sides although they do cast a shadow: they keep the
  // character they fall on, and only the attribute checks below can see them.
  const KindCase cases[] = {
      {0, '.', '.'},   {1, '.', '.'},  {2, '.', '.'},  {3, '.', 0xDB}, {4, 0xDB, '.'},
      {5, '.', 0xB0},  {6, 0xB0, '.'}, {7, '.', 0xB1}, {8, 0xB1, '.'}, {9, '.', 0xB2},
      {10, 0xB2, '.'}, {11, '.', '.'}, {12, '.', '.'},
  };
  for (const KindCase& c : cases) {
    ConsoleTestScope scope;
    FillBackground();
    win_open(5, 10, 4, 8, kText, kFrame, 1, kShadow, c.kind, 0);
    // Worked out again from the kind number instead of calling the window code, so that an error
    // in its own parity or range test would show up here.
    const bool shaded = c.kind >= 1 && c.kind <= 10;
    const bool right = shaded && c.kind % 2 == 0;
    const bool left = shaded && c.kind % 2 == 1;
    // The first and last rows with a shadow beside them: the window's rows are 5 to 8, and the
    // side shadow starts one row below the top.
    for (int row : {6, 8}) {
      EXPECT_EQ(scope.At(18, row).ch, c.right_ch) << c.kind << " right, row " << row;
      EXPECT_EQ(scope.At(19, row).ch, c.right_ch) << c.kind;
      EXPECT_EQ(scope.At(8, row).ch, c.left_ch) << c.kind << " left, row " << row;
      EXPECT_EQ(scope.At(9, row).ch, c.left_ch) << c.kind;
      EXPECT_EQ(scope.At(18, row).attr, right ? kShadow : kBack) << c.kind;
      EXPECT_EQ(scope.At(8, row).attr, left ? kShadow : kBack) << c.kind;
    }
    EXPECT_EQ(scope.At(18, 5).attr, kBack) << c.kind;  // never beside the top row
    EXPECT_EQ(scope.At(9, 5).attr, kBack) << c.kind;
    // The outer corner, where the side columns and the row below meet; a lower row that stopped at
    // the window's edge, column 17, would miss it.
    EXPECT_EQ(scope.At(19, 9).ch, c.right_ch) << c.kind << " below, right";
    // The row below: right kinds from the third column (12) to 19, left kinds from 8 to the
    // third column from the right (15).
    EXPECT_EQ(scope.At(11, 9).attr, left ? kShadow : kBack) << c.kind;
    EXPECT_EQ(scope.At(12, 9).attr, shaded ? kShadow : kBack) << c.kind;
    EXPECT_EQ(scope.At(15, 9).attr, shaded ? kShadow : kBack) << c.kind;
    EXPECT_EQ(scope.At(16, 9).attr, right ? kShadow : kBack) << c.kind;
    EXPECT_EQ(scope.At(8, 9).ch, c.left_ch) << c.kind << " below, left";
    // Columns 20 and 7 are the first ones beyond a right shadow (18 and 19) and a left one (8 and
    // 9).
    EXPECT_EQ(scope.At(20, 9).attr, kBack) << c.kind;
    EXPECT_EQ(scope.At(7, 9).attr, kBack) << c.kind;
    win_close();
    // One cell from the right shadow's area and one from the left's, so for either side the close
    // is seen to restore more than the window's own rectangle.
    EXPECT_EQ(scope.At(18, 6), (Cell{'.', kBack})) << c.kind;
    EXPECT_EQ(scope.At(8, 9), (Cell{'.', kBack})) << c.kind;
  }
}

struct GeometryCase {
  int top, left, height, width, shadow;
  int pic_top, pic_left, pic_height, pic_width;  // the block to compare
  const char* glyphs;
};

TEST(WindowKitTest, GeometriesAtTheEdgesAndTinyWindows) {
  const GeometryCase cases[] = {
      // Two cells square: corners only, the shadow beside and below.
      {2, 2, 2, 2, 2, 1, 1, 4, 6,
       "......\n"
       ".┌┐...\n"
       ".└┘...\n"
       "......"},
      // One interior cell.
      {2, 2, 3, 3, 0, 1, 1, 5, 5,
       ".....\n"
       ".┌─┐.\n"
       ".│ │.\n"
       ".└─┘.\n"
       "....."},
      // One row: the top corners and line, no bottom.
      {2, 2, 1, 5, 0, 1, 1, 3, 7,
       ".......\n"
       ".┌───┐.\n"
       "......."},
      // At the right edge: the shadow would lie off the screen.
      {22, 75, 3, 6, 4, 21, 73, 5, 8,
       "........\n"
       "..┌────┐\n"
       "..│    │\n"
       "..└────┘\n"
       "....████"},
      // At the left edge with a left shadow: only the row below shows, from column 1.
      {1, 1, 3, 6, 3, 1, 1, 5, 8,
       "┌────┐..\n"
       "│    │..\n"
       "└────┘..\n"
       "████....\n"
       "........"},
  };
  for (const GeometryCase& c : cases) {
    ConsoleTestScope scope;
    FillBackground();
    const platform::Screen before = con_screen();
    // Explode is requested, but its first step already reaches one row and three columns either
    // side of the centre. That covers each window in this table, so the loop ends before drawing a
    // step.
    win_open(c.top, c.left, c.height, c.width, kText, kFrame, 1, kShadow, c.shadow, 1);
    EXPECT_EQ(Glyphs(c.pic_top, c.pic_left, c.pic_height, c.pic_width), c.glyphs)
        << c.top << "," << c.left << " " << c.height << "x" << c.width;
    // The saved rectangle may lie partly off the screen. For the window at column 75, 6 wide with
    // a right shadow, it runs to column 82, and for the last case it starts at column -1; the
    // visible cells must still return to their own places.
    win_close();
    EXPECT_TRUE(con_screen().cells() == before.cells()) << c.top << "," << c.left;
  }
}

TEST(WindowKitTest, FullScreenWindowWithShadow) {
  ConsoleTestScope scope;
  FillBackground();
  const platform::Screen before = con_screen();
  // Large enough for a long growth: from the centre at row 13, column 41, steps 1 to 13 are drawn
  // and step 14 fills the screen.
  win_open(1, 1, 25, 80, kText, kFrame, 2, kShadow, 2, 1);
  // 0xC9 and 0xBC are the double line's top left and bottom right corners, which shows that the
  // frame reaches both extremes of the screen.
  EXPECT_EQ(scope.At(1, 1).ch, 0xC9);
  EXPECT_EQ(scope.At(80, 25).ch, 0xBC);
  EXPECT_EQ(scope.At(80, 2).attr, kFrame);  // the shadow lies off the screen
  ConArea a = con_area();
  EXPECT_EQ(a.x1, 2);
  EXPECT_EQ(a.y1, 2);
  EXPECT_EQ(a.x2, 79);
  EXPECT_EQ(a.y2, 24);
  win_close();
  EXPECT_TRUE(con_screen().cells() == before.cells());
}

TEST(WindowKitTest, OpenSetsTextAreaAttributeAndCursor) {
  ConsoleTestScope scope;
  win_open(3, 5, 6, 20, kText, kFrame, 1, kShadow, 2, 0);
  ConArea a = con_area();
  // The interior runs from 5 + 1 = 6 to 5 + 20 - 2 = 23 across and from 4 to 3 + 6 - 2 = 7 down,
  // 18 columns by 4 rows.
  EXPECT_EQ(a.x1, 6);
  EXPECT_EQ(a.y1, 4);
  EXPECT_EQ(a.x2, 23);
  EXPECT_EQ(a.y2, 7);
  EXPECT_EQ(con_text_attr(), kText);
  EXPECT_EQ(con_where_x(), 6);
  EXPECT_EQ(con_where_y(), 4);
  EXPECT_EQ(win_count(), 1);
  // Standard output stays inside the interior.
  con_write("123456789012345678XY");
  // The first 18 characters fill the interior's top row, and XY continues at column 6 of the next
  // row instead of running over the frame.
  EXPECT_EQ(scope.Text(4, 6, 2, 18), "123456789012345678\nXY                ");
}

TEST(WindowKitTest, CloseRestoresCellsAreaAttributeAndCursor) {
  ConsoleTestScope scope;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // The letter depends on row + column and the attribute on the row. A restore that slipped
      // along a diagonal would keep the letters but not the attributes, so a shift by one cell is
      // noticed in any direction.
      con_screen().Put(
          col, row,
          Cell{static_cast<std::uint8_t>('A' + (row + col) % 26), static_cast<std::uint8_t>(row)});
    }
  }
  const platform::Screen before = con_screen();
  // Set before win_init, which records it in entry 0; this is the colour expected after the last
  // close.
  con_set_text_attr(0x2A);
  win_init();
  con_goto(7, 9);
  con_cursor_hidden();
  win_open(2, 2, 10, 30, kText, kFrame, 2, kShadow, 1, 0);  // shadow off the left edge
  // con_goto counts within the text area. That area starts at 3, 3, so this is screen position 5,
  // 5, the value con_where_x and con_where_y report after the inner window closes.
  con_goto(3, 3);
  con_cursor_block();
  win_open(20, 70, 8, 12, 0x4F, kFrame, 1, kShadow, 4, 1);  // runs off the screen
  // No entry records this colour, so the close must go back to kText, the attribute the lower
  // window was opened with.
  con_set_text_attr(0x11);
  win_close();
  EXPECT_EQ(win_count(), 1);
  ConArea a = con_area();
  EXPECT_EQ(a.x1, 3);
  EXPECT_EQ(a.y1, 3);
  EXPECT_EQ(a.x2, 30);
  EXPECT_EQ(a.y2, 10);
  EXPECT_EQ(con_text_attr(), kText);
  EXPECT_EQ(con_where_x(), 5);
  EXPECT_EQ(con_where_y(), 5);
  EXPECT_EQ(con_cursor_shape(), platform::CursorShape::kBlock);
  win_close();
  EXPECT_EQ(win_count(), 0);
  a = con_area();
  EXPECT_EQ(a.x1, 1);
  EXPECT_EQ(a.y2, 25);
  EXPECT_EQ(con_text_attr(), 0x2A);
  // The position stored in entry 0 by the first win_open, not the one the cursor had inside either
  // window.
  EXPECT_EQ(con_where_x(), 7);
  EXPECT_EQ(con_where_y(), 9);
  EXPECT_EQ(con_cursor_shape(), platform::CursorShape::kHidden);
  EXPECT_TRUE(con_screen().cells() == before.cells());
  win_close();  // nothing open: nothing happens
  EXPECT_TRUE(con_screen().cells() == before.cells());
}

TEST(WindowKitTest, ThirtyWindowsAboveTheScreen) {
  ConsoleTestScope scope;
  con_fill(1, 1, 80, 25, '.', kBack);
  const platform::Screen before = con_screen();
  // Rows wrap after 20 while columns go on. The 30th window, i = 29, has its corner at row 10,
  // column 30; the 31st would have had one at row 11, column 31.
  for (int i = 0; i < 32; ++i) win_open(1 + i % 20, 1 + i, 5, 10, kText, kFrame, 1, kShadow, 2, 0);
  EXPECT_EQ(win_count(), 30);
  // The two refused windows drew nothing: window 30 is still on top.
  EXPECT_EQ(scope.At(30, 10).ch, 0xDA);
  EXPECT_EQ(scope.At(31, 11).ch, ' ');  // inside window 30, not a corner of a 31st
  // These two closes pair with the two refused opens, so the count stays at 30 and the thirty
  // closes in the loop are all needed to empty the stack.
  win_close();
  win_close();
  EXPECT_EQ(win_count(), 30);
  for (int i = 0; i < 30; ++i) win_close();
  EXPECT_EQ(win_count(), 0);
  EXPECT_TRUE(con_screen().cells() == before.cells());
}

TEST(WindowKitTest, RefusedOpenPairsWithItsOwnClose) {
  // A window without cells is refused; the close that belongs to it does nothing, and the
  // closes of the windows opened before and after it still close those windows.
  ConsoleTestScope scope;
  FillBackground();
  const platform::Screen before = con_screen();
  win_open(2, 2, 5, 10, kText, kFrame, 1, kShadow, 0, 0);  // A
  const platform::Screen with_a = con_screen();
  // Height 0 leaves no cells to draw. The refusal is noted at A's level, where it has to survive
  // while B is opened and closed above it.
  win_open(3, 3, 0, 10, kText, kFrame, 1, kShadow, 0, 0);    // refused
  win_open(10, 30, 5, 10, kText, kFrame, 2, kShadow, 0, 0);  // B
  EXPECT_EQ(win_count(), 2);
  win_close();  // B
  EXPECT_EQ(win_count(), 1);
  EXPECT_TRUE(con_screen().cells() == with_a.cells());
  // A's interior starts at column 2 + 1, so the text area has come back to A and not to the whole
  // screen.
  EXPECT_EQ(con_area().x1, 3);
  win_close();  // the refused one
  EXPECT_EQ(win_count(), 1);
  EXPECT_TRUE(con_screen().cells() == with_a.cells());
  win_close();  // A
  EXPECT_EQ(win_count(), 0);
  EXPECT_TRUE(con_screen().cells() == before.cells());
}

TEST(WindowKitTest, TitlesAtSixPositions) {
  ConsoleTestScope scope;
  win_open(5, 10, 6, 21, kText, kFrame, 1, kShadow, 0, 0);
  win_title(1, 0x70, "L");
  win_title(2, 0x70, "Mid");
  win_title(3, 0x70, "R");
  win_title(4, 0x70, "ab");
  win_title(5, 0x70, "cent");
  win_title(6, 0x70, "yz");
  // Position 7 is outside 1 to 6 and must write nothing; "none" would otherwise show in one of the
  // two rows compared below.
  win_title(7, 0x70, "none");
  // Left from left+2 (12), centre from left + width/2 - length/2 (10+10-1 = 19), right
  // ending at left+width-3 (28).
  EXPECT_EQ(Glyphs(5, 10, 1, 21), "┌─L──────Mid──────R─┐");
  // "cent" starts at 10 + 10 - 2 = 18, and "yz" at 27 so that it ends in column 28, like the
  // single R in the top row.
  EXPECT_EQ(Glyphs(10, 10, 1, 21), "└─ab────cent─────yz─┘");
  EXPECT_EQ(scope.At(19, 5), (Cell{'M', 0x70}));
  // The cell just before the centred title is still frame line, so a title replaces only as many
  // cells as it has characters.
  EXPECT_EQ(scope.At(18, 5), (Cell{0xC4, kFrame}));
}

TEST(WindowKitTest, WriteAndWriteCentredUseTheTextAttribute) {
  ConsoleTestScope scope;
  win_open(5, 10, 6, 21, kText, kFrame, 1, kShadow, 0, 0);
  // The interior starts at column 11, row 6, so this is screen position 14, 7. The same position
  // is expected at the end, because none of the writes may move the cursor.
  con_goto(4, 2);
  win_write(1, 1, "first");
  win_write(2, 3, "third col");
  win_write_centred(3, "ctr");
  // Starts at column 10 + 18 = 28 and runs to 35, across the right frame at column 30.
  win_write(4, 18, "overflow");  // not clipped at the frame
  win_put_text(1, 1, "abs", 0x40);
  EXPECT_EQ(scope.Text(6, 11, 1, 5), "first");
  EXPECT_EQ(scope.Text(7, 13, 1, 9), "third col");
  EXPECT_EQ(scope.Text(8, 19, 1, 3), "ctr");  // 10 + 21/2 - 3/2
  EXPECT_EQ(scope.Text(9, 28, 1, 8), "overflow");
  EXPECT_EQ(scope.At(11, 6).attr, kText);
  EXPECT_EQ(scope.At(1, 1), (Cell{'a', 0x40}));
  EXPECT_EQ(con_where_x(), 14);
  EXPECT_EQ(con_where_y(), 7);
}

TEST(WindowKitTest, ExplodeGrowsThroughTheClockAndEndsAsTheWindow) {
  ConsoleTestScope plain;
  con_fill(1, 1, 80, 25, '.', kBack);
  win_open(4, 10, 12, 40, kText, kFrame, 2, kShadow, 2, 0);
  // This has to be a copy: con_screen() gives the live screen, and the comparison below needs the
  // cells of the first run.
  const platform::Screen without = con_screen();
  // Without explode the window is drawn at once, and no pause moves the clock.
  EXPECT_EQ(plain.clock().now, 0);

  ConsoleTestScope scope;
  con_fill(1, 1, 80, 25, '.', kBack);
  win_open(4, 10, 12, 40, kText, kFrame, 2, kShadow, 2, 1);
  EXPECT_TRUE(con_screen().cells() == without.cells());
  // Six growth steps are drawn for this size, each followed by a pause that moves the test clock.
  // The checks ask for less than that, so the step size can change without breaking them.
  EXPECT_GT(scope.clock().now, 0);
  EXPECT_GE(scope.term().presents(), 3);  // the steps were shown
}

TEST(WindowKitTest, AttributeComposition) {
  EXPECT_EQ(win_attr(15, 1), 0x1F);
  EXPECT_EQ(win_attr(0, 7), 0x70);
  // 4 * 16 + 14 is 0x4E, and the 16 added to the foreground contributes 128, which gives 0xCE.
  EXPECT_EQ(win_attr(14 + 16, 4), 0xCE);
  EXPECT_EQ(win_attr(7, 0), 0x07);
}

}  // namespace
}  // namespace zelk
