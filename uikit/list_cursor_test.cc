/*
 * Checks cursor moves and the row-to-entry lookup. The first test runs a table: a fresh cursor is
 * put on a start entry, an action is applied, and both the highlight and the top entry are
 * compared. The second asks which entries the view rows show after a jump to the end, and on a
 * list shorter than the view.
 */
#include "uikit/list_cursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zelk::uikit {
namespace {

struct MoveCase {
  const char* what;
  int count, rows;
  bool wrap;
  int start;
  std::function<void(ListCursor&)> move;
  int current, top;
};

TEST(ListCursorTest, MovesKeepTheHighlightOnView) {
  const std::vector<MoveCase> cases = {
      {"down one", 10, 4, false, 0, [](ListCursor& c) { c.Down(); }, 1, 0},
      {"down past the view scrolls", 10, 4, false, 3, [](ListCursor& c) { c.Down(); }, 4, 1},
      {"down on the last stays", 10, 4, false, 9, [](ListCursor& c) { c.Down(); }, 9, 6},
      {"down on the last wraps", 10, 4, true, 9, [](ListCursor& c) { c.Down(); }, 0, 0},
      {"up on the first stays", 10, 4, false, 0, [](ListCursor& c) { c.Up(); }, 0, 0},
      {"up on the first wraps", 10, 4, true, 0, [](ListCursor& c) { c.Up(); }, 9, 6},
      {"end", 10, 4, false, 0, [](ListCursor& c) { c.End(); }, 9, 6},
      {"home", 10, 4, false, 8, [](ListCursor& c) { c.Home(); }, 0, 0},
      {"page down", 10, 4, false, 1, [](ListCursor& c) { c.PageDown(); }, 5, 4},
      {"page down on the last page", 10, 4, false, 7, [](ListCursor& c) { c.PageDown(); }, 9, 6},
      {"page up", 10, 4, false, 9, [](ListCursor& c) { c.PageUp(); }, 5, 2},
      {"page up on the first page", 10, 4, false, 2, [](ListCursor& c) { c.PageUp(); }, 0, 0},
      {"short list page down", 3, 10, false, 0, [](ListCursor& c) { c.PageDown(); }, 2, 0},
      {"set clamps", 5, 4, false, 0, [](ListCursor& c) { c.Set(42); }, 4, 1},
      {"empty list ignores moves", 0, 4, true, 0,
       [](ListCursor& c) {
         // With no entries End passes -1 to Set; the count check returns before std::clamp gets an
         // upper bound below its lower one, which would be undefined.
         c.Down();
         c.End();
         c.PageDown();
       },
       0, 0},
  };
  for (const MoveCase& c : cases) {
    ListCursor cursor(c.count, c.rows, c.wrap);
    // Set also scrolls, so the starting top follows from the start entry: entry 9 of 10 with 4
    // rows gives top 6.
    cursor.Set(c.start);
    c.move(cursor);
    EXPECT_EQ(cursor.current(), c.current) << c.what;
    EXPECT_EQ(cursor.top(), c.top) << c.what;
    EXPECT_GE(cursor.current(), cursor.top()) << c.what;
    if (c.count > 0) {
      EXPECT_LT(cursor.current(), cursor.top() + c.rows) << c.what;
    }
  }
}

TEST(ListCursorTest, EntryAtRowFollowsTheScroll) {
  ListCursor cursor(6, 4, false);
  cursor.End();  // shows entries 2..5
  EXPECT_EQ(cursor.EntryAtRow(0), 2);
  EXPECT_EQ(cursor.EntryAtRow(3), 5);
  EXPECT_EQ(cursor.EntryAtRow(4), -1);
  EXPECT_EQ(cursor.EntryAtRow(-1), -1);
  ListCursor short_list(2, 4, false);
  EXPECT_EQ(short_list.EntryAtRow(1), 1);
  // With no move made top is 0, so row 2 maps to entry 2, one past the last, and gives -1.
  EXPECT_EQ(short_list.EntryAtRow(2), -1);
}

}  // namespace
}  // namespace zelk::uikit
