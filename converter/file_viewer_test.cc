/*
 * Checks which paths count as files and which colours the browse window takes. FileExists is tried
 * first on real files, folders and links in a temporary directory, then on made-up status results,
 * so that sockets and devices need not be created. The made-up status reads two globals, which the
 * test loop sets before each call. BrowseFile runs on a scripted console, where the key that
 * closes the window must be queued before the call.
 */
#include "converter/file_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/file_seam.h"
#include "common/testing/console_test_scope.h"
#include "common/testing/temp_dir.h"
#include "platform/terminal.h"

namespace zelk::converter {
namespace {

namespace keys = platform::keys;
using testing::ConsoleTestScope;
using testing::TempDirScope;

TEST(FileViewerTest, FileExistsOnlyForFiles) {
  TempDirScope temp;
  temp.Write("notes.txt", "x");
  std::filesystem::create_directory(temp.Full("folder"));
  std::filesystem::create_symlink(temp.Full("notes.txt"), temp.Full("link.txt"));
  // The link itself exists but its target does not, so expecting false below means that the test
  // follows links.
  std::filesystem::create_symlink(temp.Full("missing"), temp.Full("dangling.txt"));
  EXPECT_TRUE(FileExists(temp.Full("notes.txt")));
  // The bare name is found only while the temporary directory is the current one.
  EXPECT_TRUE(FileExists("notes.txt"));
  EXPECT_TRUE(FileExists(temp.Full("link.txt")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(temp.Full("missing.txt")));
  EXPECT_FALSE(FileExists(temp.Full("folder")));
  EXPECT_FALSE(FileExists(temp.Full("dangling.txt")));
}

// The existence test asks the file calls: what their status tells decides, and a status that
// cannot be had is no file.
mode_t g_mode = 0;
// The errno value FakeStatus fails with; 0 lets it succeed and report g_mode.
int g_status_error = 0;
int FakeStatus(const char*, FileStatus* out) {
  // An error wins over the mode: `out` stays unwritten, so the regular-file mode in the two
  // failing rows never reaches the caller.
  if (g_status_error != 0) {
    errno = g_status_error;
    return -1;
  }
  out->mode = g_mode;
  return 0;
}

TEST(FileViewerTest, FileExistsAsTheFileCallsTellIt) {
  struct Case {
    const char* what;
    mode_t mode;
    int error;
    bool exists;
  };
  const Case cases[] = {
      {"regular file", S_IFREG | 0644, 0, true},
      {"socket: exists, its open fails", S_IFSOCK | 0755, 0, true},
      {"directory", S_IFDIR | 0755, 0, false},
      {"FIFO", S_IFIFO | 0600, 0, false},
      {"character device", S_IFCHR | 0666, 0, false},
      {"block device", S_IFBLK | 0660, 0, false},
      {"status fails", S_IFREG | 0644, EIO, false},
      {"not found", S_IFREG | 0644, ENOENT, false},
  };
  // Starting from the real calls replaces the status call alone.
  FileOps ops = PosixFileOps();
  ops.status = &FakeStatus;
  ScopedFileOps fake(ops);
  for (const Case& c : cases) {
    g_mode = c.mode;
    g_status_error = c.error;
    EXPECT_EQ(FileExists("any.txt"), c.exists) << c.what;
  }
  EXPECT_FALSE(FileExists(""));  // asks nothing
}

TEST(FileViewerTest, BrowseColoursByDisplayAndMode) {
  struct Case {
    const char* what;
    bool colour;
    int mode;
    std::uint8_t border, body, icons;
  };
  const Case cases[] = {
      {"colour display, mode 3", true, 3, 0x17, 0x17, 0x1F},
      {"colour display, mode 7", true, 7, 0x07, 0x0F, 0x70},
      {"monochrome display", false, 3, 0x07, 0x0F, 0x70},
  };
  TempDirScope temp;
  temp.Write("notes.txt", "first\r\n");
  for (const Case& c : cases) {
    ConsoleTestScope scope(c.colour);
    // BrowseFile returns only once the window is closed, so Esc has to be waiting already.
    scope.term().PushKey(keys::kEsc);
    BrowseFile(temp.Full("notes.txt"), c.mode);
    // Shown() still has the picture with the window open, although BrowseFile has returned;
    // scope.At below reads the screen after the closing.
    const platform::Screen& shown = scope.term().Shown();
    // Get takes the column first, then the row: the side at column 3, row 10.
    EXPECT_EQ(shown.Get(3, 10).attr, c.border) << c.what;  // left side
    EXPECT_EQ(shown.Get(4, 3).attr, c.body) << c.what;     // "first"
    EXPECT_EQ(shown.Get(6, 2).attr, c.icons) << c.what;    // close icon
    EXPECT_EQ(shown.Get(4, 3).ch, 'f') << c.what;
    // Closed again afterwards.
    EXPECT_EQ(scope.At(4, 3).ch, ' ') << c.what;
  }
}

}  // namespace
}  // namespace zelk::converter
