/*
 * Drives whole menu runs against a test console. Each test sets up a menu, queues key presses or
 * clicks and then calls Run, which takes them one by one until one ends it; the queue must
 * therefore be filled first and hold an ending input. Checks cover the returned number, the ending
 * key, the window's place, the picture seen during the wait and the screen left afterwards. All
 * tests but the last share one three-item list.
 */
#include "uikit/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/testing/console_test_scope.h"
#include "platform/terminal.h"

namespace zelk::uikit {
namespace {

namespace keys = platform::keys;
using testing::ConsoleTestScope;

// Three items at column 10, row 5, with a title bar: frame row 5, title row 6, double line
// row 7, items on rows 8 to 10, bottom row 11.
void AddThree(Menu& menu) {
  menu.AddItem(" ~A~lpha ", 1, 'A');
  menu.AddItem(" ~B~eta  ", 2, 'B');
  // The number 7 differs from the item's position 3, so a run that returned the position would
  // fail.
  menu.AddItem(" ~G~amma ", 7, 'G');
  menu.SetFrame(6, "Pick");
  menu.SetPosition(10, 5);
  menu.SetGap(1);
}

TEST(MenuTest, HotKeysInEitherCaseChooseAtOnce) {
  // The item's hot key is 'B'; both inputs match because Run compares the upper-case forms.
  for (int key : {'b', 'B'}) {
    ConsoleTestScope scope;
    Menu menu;
    AddThree(menu);
    scope.term().PushKey(key);
    EXPECT_EQ(menu.Run(), 2) << static_cast<char>(key);
    EXPECT_EQ(menu.last_key(), key);
  }
  ConsoleTestScope scope;
  Menu menu;
  AddThree(menu);
  scope.term().PushKeys({'x', '1', 'g'});  // keys that are no hot key do nothing
  EXPECT_EQ(menu.Run(), 7);
}

TEST(MenuTest, EnterChoosesTheHighlightedItemAndArrowsWrap) {
  struct Case {
    const char* what;
    int active;
    std::vector<int> keys;
    int chosen;
  };
  // The three items fill the three body rows, so a page move runs into the clamp at either end:
  // PgDn from the first item lands on the third, number 7.
  const std::vector<Case> cases = {
      {"active item", 3, {keys::kEnter}, 7},
      {"first by default", 0, {keys::kEnter}, 1},
      {"down", 1, {keys::kDown, keys::kEnter}, 2},
      {"down wraps", 3, {keys::kDown, keys::kEnter}, 1},
      {"up wraps", 1, {keys::kUp, keys::kEnter}, 7},
      {"end", 1, {keys::kEnd, keys::kEnter}, 7},
      {"home", 3, {keys::kHome, keys::kEnter}, 1},
      {"page down", 1, {keys::kPgDn, keys::kEnter}, 7},
      {"page up", 3, {keys::kPgUp, keys::kEnter}, 1},
  };
  for (const Case& c : cases) {
    ConsoleTestScope scope;
    Menu menu;
    AddThree(menu);
    // A 0 leaves SetActive uncalled, which exercises the default position 1.
    if (c.active > 0) menu.SetActive(c.active);
    for (int k : c.keys) scope.term().PushKey(k);
    EXPECT_EQ(menu.Run(), c.chosen) << c.what;
  }
}

TEST(MenuTest, DrawsTheHighlightAndRestoresTheScreenAfterwards) {
  ConsoleTestScope scope;
  // A pattern of character 177 (0xB1) makes a cell that was not put back stand out in the last
  // checks.
  con_fill(1, 1, 80, 25, 177, 0x0F);
  Menu menu;
  AddThree(menu);
  menu.SetActive(2);
  scope.term().PushKey(keys::kEnter);
  menu.Run();
  // What the user saw while the menu waited.
  const platform::Screen& shown = scope.term().Shown();
  auto shown_row = [&](int row) { return scope.term().Row(row).substr(9, 11); };
  EXPECT_EQ(shown_row(6), "\xB3  Pick   \xB3");
  EXPECT_EQ(shown_row(7), "\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB5");
  EXPECT_EQ(shown_row(8), "\xB3  Alpha  \xB3");  // tildes not shown
  // Column 13 is the window's left edge at 10, plus 1 for the border, 1 for the gap and 1 for the
  // blank before the letter.
  EXPECT_EQ(shown.Get(13, 8).attr, 0x1E);        // hot letter, normal item
  EXPECT_EQ(shown.Get(14, 8).attr, 0x1F);
  EXPECT_EQ(shown.Get(13, 9).attr, 0x4E);  // hot letter, highlighted item
  EXPECT_EQ(shown.Get(14, 9).attr, 0x4F);
  EXPECT_EQ(shown.Get(10, 5).attr, 0x17);  // border
  EXPECT_EQ(shown.Get(13, 6).attr, 0x1E);  // title
  // Gone afterwards: the background is back.
  for (int row = 5; row <= 11; ++row) EXPECT_EQ(scope.Row(row), std::string(80, '\xB1')) << row;
  EXPECT_EQ(scope.At(13, 9).attr, 0x0F);
}

TEST(MenuTest, MonochromeDisplayColours) {
  ConsoleTestScope scope(/*colour=*/false);
  Menu menu;
  AddThree(menu);
  scope.term().PushKey(keys::kEnter);
  menu.Run();
  const platform::Screen& shown = scope.term().Shown();
  EXPECT_EQ(shown.Get(10, 5).attr, 0x70);
  EXPECT_EQ(shown.Get(14, 8).attr, 0x0F);  // highlighted item text
  EXPECT_EQ(shown.Get(13, 8).attr, 0x07);  // its hot letter
  EXPECT_EQ(shown.Get(14, 9).attr, 0x70);
}

TEST(MenuTest, MouseClickOnAnItemChoosesIt) {
  ConsoleTestScope scope;
  Menu menu;
  AddThree(menu);
  scope.term().PushClick(30, 9);  // outside the window: nothing
  scope.term().PushClick(10, 9);  // on the frame: nothing
  scope.term().PushClick(6, 6);   // title row: nothing
  // Row 10 less y1 5 less the 3 top rows is view row 2, the third item.
  scope.term().PushClick(15, 10);
  EXPECT_EQ(menu.Run(), 7);
  EXPECT_EQ(menu.last_key(), 513);
}

TEST(MenuTest, EscEndsOnlyWhenAllowed) {
  {
    ConsoleTestScope scope;
    Menu menu;
    AddThree(menu);
    menu.SetAllowEsc(false);
    // Had an Esc ended the run, the result would be 0 and not 1.
    scope.term().PushKeys({keys::kEsc, keys::kEsc, 'a'});
    EXPECT_EQ(menu.Run(), 1);
  }
  ConsoleTestScope scope;
  Menu menu;
  AddThree(menu);
  scope.term().PushKey(keys::kEsc);
  EXPECT_EQ(menu.Run(), 0);
  EXPECT_EQ(menu.last_key(), keys::kEsc);
}

TEST(MenuTest, CloseIconGives600AndCanBeSwitchedOff) {
  {
    ConsoleTestScope scope;
    Menu menu;
    AddThree(menu);
    scope.term().PushClick(13, 5);  // "[■]" at columns 12 to 14 of the top row
    EXPECT_EQ(menu.Run(), 0);
    EXPECT_EQ(menu.last_key(), platform::keys::kCloseIcon);
    EXPECT_EQ(scope.term().Shown().Get(13, 5).ch, 0xFE);
  }
  ConsoleTestScope scope;
  Menu menu;
  AddThree(menu);
  menu.SetCloseIcon(false);
  // With the icon off the click is looked up as an item; row 5 lies above the first item row, so
  // the run goes on to Enter.
  scope.term().PushClick(13, 5);
  scope.term().PushKey(keys::kEnter);
  EXPECT_EQ(menu.Run(), 1);
  EXPECT_NE(scope.term().Shown().Get(13, 5).ch, 0xFE);
}

TEST(MenuTest, WindowIsMovedBackToFitTheScreen) {
  ConsoleTestScope scope;
  Menu menu;
  AddThree(menu);  // 11 wide, 7 high
  menu.SetPosition(75, 22);
  scope.term().PushKey(keys::kEnter);
  menu.Run();
  // The furthest corner at which the window still fits is 80 - 11 + 1 = 70 across and 25 - 7 + 1 =
  // 19 down.
  EXPECT_EQ(menu.rect().x1, 70);
  EXPECT_EQ(menu.rect().x2, 80);
  EXPECT_EQ(menu.rect().y1, 19);
  EXPECT_EQ(menu.rect().y2, 25);
}

TEST(MenuTest, UnselectableItemsAreSkipped) {
  ConsoleTestScope scope;
  Menu menu;
  menu.AddItem("one", 1, 'O');
  menu.AddItem("two", 2, 'T', /*selectable=*/false);
  menu.AddItem("six", 6, 'S');
  // The 't' matches only the unselectable item and is ignored; Down lands on that item and steps
  // on to "six".
  scope.term().PushKeys({'t', keys::kDown, keys::kEnter});
  EXPECT_EQ(menu.Run(), 6);
}

}  // namespace
}  // namespace zelk::uikit
