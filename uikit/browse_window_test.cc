/*
 * Drives BrowseWindow with keys and clicks queued on a test terminal, then checks the returned
 * key, the view position and the characters on the screen. Input is queued before Run, and its
 * last item has to end the window. The expected positions follow from a file of 100 lines and a
 * normal view of 19 rows by 73 columns. Row strings count from 0 while screen columns count from
 * 1, so column 3 is index 2.
 */
#include "uikit/browse_window.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/program_exit.h"
#include "common/testing/console_test_scope.h"
#include "common/testing/temp_dir.h"
#include "platform/terminal.h"

namespace zelk::uikit {
namespace {

namespace keys = platform::keys;
using testing::ConsoleTestScope;
using testing::TempDirScope;

// 100 numbered lines "L000 ..." ; line 5 is 300 characters long.
std::string NumberedLines() {
  std::string bytes;
  for (int i = 0; i < 100; ++i) {
    char head[8];
    std::snprintf(head, sizeof head, "L%03d", i);
    std::string line = head;
    if (i == 5) {
      line += std::string(240, '-') + "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + std::string(30, '+');
    }
    bytes += line + "\r\n";
  }
  return bytes;
}

// The window at (3,2)-(77,22): lines on rows 3 to 21 (19 rows), from column 4 (73 wide).
std::string Shown(ConsoleTestScope& scope, int row) { return scope.term().Row(row).substr(3, 73); }

// Browse takes the window from the test, so the test can still inspect it after Run. Such a window
// is destroyed before scope_, which matters because its destructor writes the covered cells back
// to the console.
class BrowseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { temp_.Write("lines.txt", NumberedLines()); }
  // Runs a window over lines.txt with these keys and then Esc.
  void Browse(BrowseWindow& browse, std::initializer_list<int> codes) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(browse.LoadFile(temp_.Full("lines.txt")));
    browse.SetCoords(3, 2, 77, 22);
    browse.SetFrameStyle(3);
    for (int code : codes) scope_.term().PushKey(code);
    scope_.term().PushKey(keys::kEsc);
    EXPECT_EQ(browse.Run(), keys::kEsc);
  }
  TempDirScope temp_;
  ConsoleTestScope scope_;
};

TEST_F(BrowseWindowTest, ShowsTheFileFromItsFirstLineWithItsNameAsTitle) {
  BrowseWindow browse;
  Browse(browse, {});
  // The blank after the number shows that a short line is padded.
  EXPECT_EQ(Shown(scope_, 3).substr(0, 5), "L000 ");
  EXPECT_EQ(Shown(scope_, 21).substr(0, 5), "L018 ");
  EXPECT_NE(scope_.term().Row(2).find(temp_.Full("lines.txt")), std::string::npos);
  EXPECT_EQ(scope_.term().Row(2)[2], '\xD6');  // double sides, single lines
  EXPECT_EQ(scope_.term().Row(10)[2], '\xBA');
  EXPECT_EQ(scope_.term().Shown().Get(4, 3).attr, 0x17);
}

// Each case starts from the top left of the file and checks where its keys leave the view.
TEST_F(BrowseWindowTest, ScrollsInEveryDirection) {
  struct Case {
    const char* what;
    std::initializer_list<int> codes;
    std::int64_t top;
    int left;
  };
  const Case cases[] = {
      {"down", {keys::kDown, keys::kDown}, 2, 0},
      {"down then up", {keys::kDown, keys::kUp}, 0, 0},
      {"up at the top", {keys::kUp}, 0, 0},
      {"page down", {keys::kPgDn}, 19, 0},
      {"page down, page up", {keys::kPgDn, keys::kPgDn, keys::kPgUp}, 19, 0},
      {"last page", {keys::kCtrlPgDn}, 81, 0},
      {"page down stops at the last page",
       {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn},
       81,
       0},
      {"down stops at the last page", {keys::kCtrlPgDn, keys::kDown}, 81, 0},
      {"first line", {keys::kCtrlPgDn, keys::kCtrlPgUp}, 0, 0},
      {"right", {keys::kRight, keys::kRight}, 0, 2},
      {"left at the first column", {keys::kLeft}, 0, 0},
      {"end shows the line ends", {keys::kEnd}, 0, 255 - 73},
      {"home", {keys::kEnd, keys::kHome}, 0, 0},
  };
  for (const Case& c : cases) {
    ConsoleTestScope scope;
    // A fresh console for each case (it takes over from the fixture's).
    BrowseWindow browse;
    // No coordinates are set, so these cases also depend on the default rectangle being the one
    // that Browse uses.
    ASSERT_TRUE(browse.LoadFile(temp_.Full("lines.txt")));
    for (int code : c.codes) scope.term().PushKey(code);
    scope.term().PushKey(keys::kF10);
    EXPECT_EQ(browse.Run(), keys::kF10) << c.what;
    EXPECT_EQ(browse.top(), c.top) << c.what;
    EXPECT_EQ(browse.left(), c.left) << c.what;
    char head[8];
    std::snprintf(head, sizeof head, "L%03d", static_cast<int>(c.top));
    // Once the view has moved sideways, the start of the label is out of sight and cannot be
    // compared.
    if (c.left == 0) {
      EXPECT_EQ(Shown(scope, 3).substr(0, 4), head) << c.what;
    }
  }
}

TEST_F(BrowseWindowTest, LongLineIsCutAt255) {
  BrowseWindow browse;
  Browse(browse, {keys::kEnd});
  // Line 5 (row 8) shows its characters 183 to 255: the alphabet is cut after "K".
  std::string row = Shown(scope_, 8);
  // The label and dashes take 244 characters, which leaves 11 letters, A to K, before the cut; the
  // twelfth character from the end is the last dash.
  EXPECT_EQ(row.substr(row.size() - 12), "-ABCDEFGHIJK");
}

TEST_F(BrowseWindowTest, ZoomTakesTheWholeScreenAndGivesItBack) {
  // Fills the screen with character 177 (0xB1) so that any cell not put back shows up.
  con_fill(1, 1, 80, 25, 177, 0x0F);
  BrowseWindow browse;
  Browse(browse, {keys::kF5});
  EXPECT_TRUE(browse.zoomed());
  EXPECT_EQ(scope_.term().Row(1)[0], '\xD6');
  EXPECT_EQ(scope_.term().Row(2).substr(1, 4), "L000");
  EXPECT_EQ(scope_.term().Row(24).substr(1, 4), "L022");
  browse.Remove();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(scope_.Row(row), std::string(80, '\xB1')) << row;

  BrowseWindow again;
  // A second F5 must uncover row 1, which lies outside the normal window, while the text returns
  // to row 3.
  Browse(again, {keys::kF5, keys::kF5});
  EXPECT_FALSE(again.zoomed());
  EXPECT_EQ(scope_.term().Row(1), std::string(80, '\xB1'));
  EXPECT_EQ(Shown(scope_, 3).substr(0, 4), "L000");
}

TEST_F(BrowseWindowTest, CloseIconEndsIt) {
  BrowseWindow browse;
  ASSERT_TRUE(browse.LoadFile(temp_.Full("lines.txt")));
  // Had this click ended the window, Run would not have returned the close icon key.
  scope_.term().PushClick(40, 10);  // on the text: nothing
  scope_.term().PushClick(6, 2);    // "[■]" at columns 5 to 7 of the top row
  EXPECT_EQ(browse.Run(), platform::keys::kCloseIcon);
}

TEST_F(BrowseWindowTest, WithoutAFileTheProgramEndsWithTheListError) {
  BrowseWindow browse;
  EXPECT_FALSE(browse.LoadFile(temp_.Full("missing.txt")));
  // The error line goes to the cursor, so placing it at column 1 of row 5 fixes where the text is
  // looked for.
  con_goto(1, 5);
  try {
    browse.Run();
    FAIL() << "Run returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  // The message is exactly 53 characters long.
  EXPECT_EQ(scope_.Row(5).substr(0, 53), "totLIST error: Assign LIST before calling SHOW or GO.");
}

}  // namespace
}  // namespace zelk::uikit
