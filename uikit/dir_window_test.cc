/*
 * Runs the file window against a test console. A test sets up a temporary directory or replaced
 * file calls, queues keys or clicks, calls Run, and then compares the screen, the chosen name or
 * the ending key. The input must be queued before Run, and each queue finishes with a key or click
 * that ends the window. Since Run leaves the window drawn, its rows can be read afterwards.
 */
#include "uikit/dir_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/file_seam.h"
#include "common/testing/console_test_scope.h"
#include "common/testing/temp_dir.h"
#include "platform/terminal.h"

namespace zelk::uikit {
namespace {

namespace keys = platform::keys;
using testing::ConsoleTestScope;
using testing::TempDirScope;

constexpr const char* kMasks = "*.DOC *.TXT *.PRN *.OUT *.";

// The window at its usual place: rows 3 to 20, the list on rows 4 to 19 (16 rows).
void SetUpWindow(DirWindow& dir) {
  dir.SetCoords(4, 3, 78, 20);
  dir.SetFrameStyle(3);
  dir.SetMasks(kMasks);
  dir.SetTitle(" Select Input File ");
  dir.SortByName();
}

// Index 4 is column 5, the first cell right of the frame at column 4. Forty cells stay within the
// leading blank and the 42-cell name field, so the size and the date are not compared.
std::string ListRow(ConsoleTestScope& scope, int row) {
  return scope.term().Row(row).substr(4, 40);
}

// skip.zex matches no mask, and subdir.txt matches one but is a directory, so four of the six
// entries are listed. The bar starts on .hidden.txt, and one Down puts it on Alpha.DOC.
TEST(DirWindowTest, ListsMatchingFilesSortedAndChoosesWithEnter) {
  TempDirScope temp;
  ConsoleTestScope scope;
  temp.Write("zeta.txt", "z");
  temp.Write("Alpha.DOC", "a");
  temp.Write(".hidden.txt", "h");
  temp.Write("README", "r");
  temp.Write("skip.zex", "s");
  std::filesystem::create_directory(temp.Full("subdir.txt"));
  DirWindow dir;
  SetUpWindow(dir);
  scope.term().PushKeys({keys::kDown, keys::kEnter});
  EXPECT_EQ(dir.Run(), keys::kEnter);
  EXPECT_EQ(ListRow(scope, 4).substr(0, 12), " .hidden.txt");
  EXPECT_EQ(ListRow(scope, 5).substr(0, 10), " Alpha.DOC");
  EXPECT_EQ(ListRow(scope, 6).substr(0, 7), " README");
  EXPECT_EQ(ListRow(scope, 7).substr(0, 9), " zeta.txt");
  EXPECT_EQ(ListRow(scope, 8), std::string(40, ' '));
  EXPECT_EQ(scope.term().Shown().Get(6, 5).attr, 0x71);  // the bar on the second file
  EXPECT_EQ(scope.term().Shown().Get(6, 4).attr, 0x17);
  EXPECT_NE(scope.term().Row(3).find(" Select Input File "), std::string::npos);
  EXPECT_EQ(dir.ChosenName(), temp.Full("Alpha.DOC"));
  EXPECT_EQ(std::filesystem::current_path().string(), temp.path());
}

TEST(DirWindowTest, F10AndClicksChooseEscAndCloseIconDoNot) {
  struct Case {
    const char* what;
    bool click;
    int key, col, row;
    std::string chosen;
    int last_key;
  };
  TempDirScope temp;
  temp.Write("a.txt", "1");
  temp.Write("b.txt", "2");
  const std::vector<Case> cases = {
      {"F10", false, keys::kF10, 0, 0, "a.txt", keys::kF10},
      {"Esc", false, keys::kEsc, 0, 0, "", keys::kEsc},
      {"click on the second file", true, 0, 20, 5, "b.txt", 513},
      {"click on the close icon", true, 0, 7, 3, "", platform::keys::kCloseIcon},
  };
  // A new console and window for each case, so no bar position or queued input carries over.
  for (const Case& c : cases) {
    ConsoleTestScope scope;
    DirWindow dir;
    SetUpWindow(dir);
    if (c.click) {
      // Row 12 is list row 12 - 3 - 1 = 8, past the two files, so Run must go on and take the next
      // click.
      scope.term().PushClick(60, 12);  // an empty row of the list: nothing
      scope.term().PushClick(c.col, c.row);
    } else {
      scope.term().PushKey(c.key);
    }
    EXPECT_EQ(dir.Run(), c.last_key) << c.what;
    EXPECT_EQ(dir.ChosenName(), c.chosen.empty() ? "" : temp.Full(c.chosen)) << c.what;
  }
}

// The bar is on index 1 when the click gives list row 0; no Enter is needed after the click.
TEST(DirWindowTest, ClickChoosesTheClickedFileNotTheHighlightedOne) {
  TempDirScope temp;
  temp.Write("a.txt", "1");
  temp.Write("b.txt", "2");
  ConsoleTestScope scope;
  DirWindow dir;
  SetUpWindow(dir);
  scope.term().PushKey(keys::kDown);  // the bar to b.txt, then a click on a.txt
  scope.term().PushClick(10, 4);
  EXPECT_EQ(dir.Run(), 513);
  EXPECT_EQ(dir.ChosenName(), temp.Full("a.txt"));
}

// Forty files in a 16-row list allow a top entry from 0 to 24. Two-digit numbers make name order
// the same as number order.
TEST(DirWindowTest, LongListScrolls) {
  TempDirScope temp;
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.txt", i);
    temp.Write(name, "x");
  }
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* chosen;
    const char* first_row;
  };
  // A page moves the bar and the top by 16, the top stopping at 24. Two pages down give bar 32 and
  // top 24, and one page up then gives 16 and 8. Sixteen single steps down put the bar on 16 but
  // scroll only once, to top 1.
  const std::vector<Case> cases = {
      {"end", {keys::kEnd}, "f39.txt", " f24.txt"},
      {"page down", {keys::kPgDn}, "f16.txt", " f16.txt"},
      {"page down twice, page up", {keys::kPgDn, keys::kPgDn, keys::kPgUp}, "f16.txt", " f08.txt"},
      {"down past the last row", std::vector<int>(16, keys::kDown), "f16.txt", " f01.txt"},
      {"end, home", {keys::kEnd, keys::kHome}, "f00.txt", " f00.txt"},
  };
  for (const Case& c : cases) {
    ConsoleTestScope scope;
    DirWindow dir;
    SetUpWindow(dir);
    for (int k : c.keys) scope.term().PushKey(k);
    scope.term().PushKey(keys::kEnter);
    dir.Run();
    EXPECT_EQ(dir.ChosenName(), temp.Full(c.chosen)) << c.what;
    EXPECT_EQ(ListRow(scope, 4).substr(0, 8), c.first_row) << c.what;
  }
}

// The one file matches no mask. Both ways of choosing must end the window without a name: a click
// on the message row, and Enter after a Down that has nowhere to go.
TEST(DirWindowTest, EmptyListSaysSoAndGivesNoFile) {
  TempDirScope temp;
  temp.Write("only.zex", "x");
  for (bool by_click : {false, true}) {
    ConsoleTestScope scope;
    DirWindow dir;
    SetUpWindow(dir);
    if (by_click) {
      scope.term().PushClick(10, 4);
    } else {
      scope.term().PushKeys({keys::kDown, keys::kEnter});
    }
    dir.Run();
    EXPECT_EQ(ListRow(scope, 4).substr(0, 24), " No matching files found");
    EXPECT_EQ(dir.ChosenName(), "");
    EXPECT_NE(dir.LastKey(), keys::kEsc);
  }
}

TEST(DirWindowTest, RemovePutsTheScreenBack) {
  TempDirScope temp;
  temp.Write("a.txt", "1");
  ConsoleTestScope scope;
  con_fill(1, 1, 80, 25, 177, 0x0F);
  DirWindow dir;
  SetUpWindow(dir);
  scope.term().PushKey(keys::kEsc);
  dir.Run();
  EXPECT_EQ(scope.Row(3).substr(3, 3), "\xD6\xC4[");  // still drawn until removed
  dir.Remove();
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(scope.Row(row), std::string(80, '\xB1')) << row;
}

}  // namespace
}  // namespace zelk::uikit

namespace zelk::uikit {
namespace {

TEST(DirWindowTest, ALongDirectoryOnTheBottomBorderKeepsItsEndBehindDots) {
  TempDirScope temp;
  std::string deep = temp.path();
  while (deep.size() < 120) deep += "/" + std::string(30, 'd');
  // The accented letter is two bytes in UTF-8 and one, 0x81, in the PC set, so the name shrinks
  // from 7 bytes to 6. A cut counted in UTF-8 bytes would keep one character too few.
  deep += "/M\xC3\xBCller";  // shown in the PC set
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  ConsoleTestScope scope;
  DirWindow dir;
  SetUpWindow(dir);
  scope.term().PushKey(keys::kEsc);
  dir.Run();
  // 73 cells inside the frame; the directory gets 68 of them, a blank each side.
  const std::string pc = deep.substr(0, deep.size() - 7) + "M\x81ller";
  const std::string row = scope.term().Row(20);
  // Of the 68 cells three are dots, which leaves the last 65 characters of the path. The text
  // starts at index 5, column 6, two right of the corner.
  const std::string expected = " ..." + pc.substr(pc.size() - 65) + " ";
  EXPECT_EQ(row.substr(5, expected.size()), expected);
  EXPECT_EQ(row[5 + expected.size()], row[4]);  // the frame goes on after it
  std::filesystem::current_path(temp.path());
}

// The window learns its directory and its files from the file seam alone: with a seam that
// keeps a folder in memory, it lists that folder and chooses in it, whatever the process's
// own current directory is.
TEST(DirWindowTest, DirectoryAndFilesComeThroughTheFileSeam) {
  FileOps ops = CurrentFileOps();
  ops.current_directory = [](std::string* path) {
    *path = "/in/memory";
    return 0;
  };
  ops.list_directory = [](const char* path, std::vector<std::string>* names) {
    // Other paths fail, so a window that asked for the process's own directory would list nothing.
    if (std::string_view(path) != "/in/memory") {
      errno = ENOENT;
      return -1;
    }
    *names = {"notes.txt", "LETTER.DOC", "data.bin"};
    return 0;
  };
  ops.status = [](const char* path, FileStatus* status) {
    const std::string_view name(path);
    if (!name.starts_with("/in/memory/")) {
      errno = ENOENT;
      return -1;
    }
    // Must say regular file, or ListMatchingFiles would drop the entry; size and time are free, as
    // the test does not compare them.
    status->mode = S_IFREG | 0644;
    status->size = static_cast<std::int64_t>(name.size());
    status->mtime = 0;
    return 0;
  };
  ScopedFileOps in_memory(ops);
  ConsoleTestScope scope;
  DirWindow dir;
  SetUpWindow(dir);
  scope.term().PushKeys({keys::kDown, keys::kEnter});
  EXPECT_EQ(dir.Run(), keys::kEnter);
  EXPECT_EQ(ListRow(scope, 4).substr(0, 11), " LETTER.DOC");
  EXPECT_EQ(ListRow(scope, 5).substr(0, 10), " notes.txt");
  EXPECT_EQ(ListRow(scope, 6), std::string(40, ' '));
  EXPECT_NE(scope.term().Row(20).find(" /in/memory "), std::string::npos) << scope.term().Row(20);
  EXPECT_EQ(dir.ChosenName(), "/in/memory/notes.txt");
}

// A current directory the system cannot name is listed as ".".
TEST(DirWindowTest, UnnamedCurrentDirectoryIsListedAsDot) {
  TempDirScope temp;
  temp.Write("only.txt", "x");
  FileOps ops = CurrentFileOps();
  // Only this call fails. Listing and status stay as they were and resolve "." to the temporary
  // directory, where TempDirScope has put the process.
  ops.current_directory = [](std::string*) {
    errno = ENOENT;
    return -1;
  };
  ScopedFileOps unnamed(ops);
  ConsoleTestScope scope;
  DirWindow dir;
  SetUpWindow(dir);
  scope.term().PushKey(keys::kEnter);
  EXPECT_EQ(dir.Run(), keys::kEnter);
  EXPECT_EQ(ListRow(scope, 4).substr(0, 9), " only.txt");
  EXPECT_EQ(dir.ChosenName(), "./only.txt");
}

}  // namespace
}  // namespace zelk::uikit
