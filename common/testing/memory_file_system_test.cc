// The memory file system answers the seam's calls as the kernel does on a local disk.

#include "common/testing/memory_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/file_seam.h"

namespace zelk::testing {
namespace {

// The table is fetched at each call and not kept, because constructing a MemoryFileSystem changes
// which operations are current. A test must therefore have its `files` object alive before it
// calls this.
const FileOps& Ops() { return CurrentFileOps(); }

// The errno of a call that failed, or 0 for one that did not.
int ErrorOf(long rc) { return rc < 0 ? errno : 0; }

TEST(MemoryFileSystem, NamesResolveThroughTheCaseRuleWithTheExactNameFirst) {
  MemoryFileSystem files;
  files.SetFile("demo.dat", MemoryFileSystem::Bytes{1});
  // Only the lower-case file exists at this point, so the lookup falls back to a match that
  // ignores case. Once DEMO.DAT exists too, the exact spelling wins over that fallback.
  EXPECT_EQ(ResolveNameCase("DEMO.DAT"), "demo.dat");
  files.SetFile("DEMO.DAT", MemoryFileSystem::Bytes{2});
  EXPECT_EQ(ResolveNameCase("DEMO.DAT"), "DEMO.DAT");
  // Neither file is spelled this way and both match when case is ignored. 'D' (0x44) sorts before
  // 'd' (0x64), so DEMO.DAT is the answer whatever order the files were added in.
  EXPECT_EQ(ResolveNameCase("Demo.Dat"), "DEMO.DAT") << "the smallest spelling in byte order";
  EXPECT_EQ(ResolveNameCase("sub/DEMO.DAT"), "sub/DEMO.DAT") << "other directories do not match";
  // O_CREAT makes the file but not its parent: the same open fails while sub is missing and
  // succeeds once the directory is added.
  EXPECT_EQ(ErrorOf(Ops().open("sub/NEW.DAT", O_RDWR | O_CREAT | O_EXCL, 0666)), ENOENT);
  files.AddDirectory("sub/");
  const int fd = Ops().open("sub/NEW.DAT", O_RDWR | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(fd, MemoryFileSystem::kFirstDescriptor);
  EXPECT_TRUE(files.Exists("sub/NEW.DAT"));
  EXPECT_TRUE(files.Exists("/sub/./NEW.DAT")) << "relative names start at the current directory";
  // SUB is not a directory under that exact spelling, so there is nothing to search and the name
  // comes back as it was given.
  EXPECT_EQ(ResolveNameCase("SUB/new.dat"), "SUB/new.dat") << "only the last part is looked up";
  EXPECT_EQ(ResolveNameCase("sub/new.dat"), "sub/NEW.DAT");
  std::vector<std::string> names;
  ASSERT_TRUE(ListDirectory(".", &names));
  // ListDirectory shows one level with its directories, while FileNames goes down the tree and
  // gives files only, by path. Both are in byte order, which puts upper case first.
  EXPECT_EQ(names, (std::vector<std::string>{"DEMO.DAT", "demo.dat", "sub"}));
  EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"DEMO.DAT", "demo.dat", "sub/NEW.DAT"}));
}

TEST(MemoryFileSystem, OpenAnswersAsTheKernel) {
  MemoryFileSystem files;
  files.SetText("file", "abc");
  files.AddDirectory("dir");
  files.AddLink("link", "file");
  files.AddLink("dangling", "nowhere");
  const struct Case {
    const char* path;
    int flags;
    int error;  // 0: the open succeeds
  } cases[] = {
      {"file", O_RDONLY, 0},
      {"FILE", O_RDONLY, ENOENT},  // the calls themselves match names exactly
      {"missing", O_RDONLY, ENOENT},
      {"missing/x", O_RDWR | O_CREAT, ENOENT},
      {"file/x", O_RDWR | O_CREAT, ENOTDIR},
      {"file", O_RDWR | O_CREAT | O_EXCL, EEXIST},
      {"dangling", O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, EEXIST},
      {"link", O_RDWR | O_CREAT | O_EXCL, EEXIST},
      {"link", O_RDWR | O_NOFOLLOW, ELOOP},
      {"link", O_RDWR, 0},
      {"dangling", O_RDWR, ENOENT},
      {"dir", O_RDWR, EISDIR},
      {"dir", O_WRONLY, EISDIR},
      {"dir", O_RDONLY | O_DIRECTORY, 0},
      {"file", O_RDONLY | O_DIRECTORY, ENOTDIR},
      {"dir/new", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0},
  };
  // The cases share one file system and run in order. None of them passes O_TRUNC, so "file" still
  // holds "abc" for the checks after the loop, and the last case leaves dir/new behind.
  for (const Case& c : cases) {
    const int fd = Ops().open(c.path, c.flags, 0666);
    EXPECT_EQ(ErrorOf(fd), c.error) << c.path << " " << c.flags;
    if (fd >= 0) {
      EXPECT_EQ(Ops().close(fd), 0);
    }
  }
  // Successful opens were closed in the loop, so a count above zero would mean that a refused open
  // had still taken a descriptor.
  EXPECT_EQ(files.OpenDescriptors(), 0);
  // This number was handed out and closed during the loop. Having been valid once does not help: a
  // closed descriptor is refused like an unknown one.
  EXPECT_EQ(ErrorOf(Ops().close(MemoryFileSystem::kFirstDescriptor)), EBADF);

  // O_TRUNC empties; O_APPEND writes at the end; a read-only descriptor cannot write.
  int fd = Ops().open("file", O_WRONLY | O_APPEND, 0);
  EXPECT_EQ(Ops().write(fd, "de", 2), 2);
  // The access mode is checked before the count. Even a read of zero bytes into a null buffer must
  // fail on a write-only descriptor.
  EXPECT_EQ(ErrorOf(Ops().read(fd, nullptr, 0)), EBADF);
  EXPECT_EQ(Ops().close(fd), 0);
  EXPECT_EQ(files.FileText("link"), "abcde");
  fd = Ops().open("file", O_RDONLY, 0);
  EXPECT_EQ(ErrorOf(Ops().write(fd, "x", 1)), EBADF);
  // Linux answers EINVAL, not EBADF, when ftruncate gets a descriptor that is open only for
  // reading, unlike the write just above.
  EXPECT_EQ(ErrorOf(Ops().truncate(fd, 0)), EINVAL);
  EXPECT_EQ(Ops().close(fd), 0);
  EXPECT_EQ(Ops().close(Ops().open("file", O_RDWR | O_TRUNC, 0)), 0);
  EXPECT_EQ(files.FileText("file"), "");
  // Mode 0444 has no write bit for the owner, group or others, so the read-write open and the W_OK
  // check fail while reading stays allowed.
  ASSERT_TRUE(SetFileMode("file", 0444));
  EXPECT_EQ(ErrorOf(Ops().open("file", O_RDWR, 0)), EACCES);
  EXPECT_FALSE(CanAccess("file", W_OK));
  EXPECT_TRUE(CanAccess("link", R_OK));
}

TEST(MemoryFileSystem, NamesTellTheirKindAndMove) {
  MemoryFileSystem files;
  files.SetText("/top/a.txt", "12345");
  files.AddLink("/top/to_a", "a.txt");
  files.SetCurrentDirectory("/top");
  FileStatus status;
  ASSERT_TRUE(GetFileStatus("to_a", &status));
  EXPECT_TRUE(S_ISREG(status.mode));
  // The link text "a.txt" is five characters long as well, so the size alone would not show which
  // of the two was measured. The S_ISREG check above settles that it was the target.
  EXPECT_EQ(status.size, 5);
  ASSERT_TRUE(GetFileStatus("to_a", &status, false));
  EXPECT_TRUE(S_ISLNK(status.mode));
  // The parent of /top is the root, which exists although the test never added it.
  ASSERT_TRUE(GetFileStatus("..", &status));
  EXPECT_TRUE(S_ISDIR(status.mode));
  std::string cwd;
  ASSERT_TRUE(CurrentDirectory(&cwd));
  EXPECT_EQ(cwd, "/top");

  // An open file stays readable after its rename and its removal.
  const int fd = Ops().open("a.txt", O_RDONLY, 0);
  // The link stores the name a.txt and not the file itself, so renaming the target leaves the link
  // pointing at nothing. The descriptor in `fd` is tied to the file and is not affected.
  ASSERT_TRUE(RenameFile("a.txt", "b.txt"));
  EXPECT_FALSE(files.Exists("a.txt"));
  EXPECT_FALSE(GetFileStatus("to_a", &status)) << "the link dangles now";
  EXPECT_EQ(errno, ENOENT);
  ASSERT_TRUE(RemoveFile("b.txt"));
  char buffer[8] = {};
  // Reading "12345" from offset 1 leaves four bytes, fewer than the eight asked for. The buffer
  // was zeroed beforehand, which ends the string compared on the next line.
  EXPECT_EQ(Ops().read_at(fd, buffer, sizeof buffer, 1), 4);
  EXPECT_EQ(std::string(buffer), "2345");
  EXPECT_EQ(Ops().close(fd), 0);
  EXPECT_FALSE(RemoveFile("b.txt"));
  EXPECT_EQ(errno, ENOENT);
  // Linux refuses to unlink a directory with EISDIR, and this holds whether or not the directory
  // is empty.
  EXPECT_FALSE(RemoveFile("/top"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(RenameFile("to_a", "/none/x"));
  EXPECT_EQ(errno, ENOENT);
  // /top is renamed while it is the current directory and still holds the link. Neither stands in
  // the way.
  ASSERT_TRUE(RenameFile("/top", "/moved"));
  EXPECT_TRUE(files.Exists("/moved/to_a")) << "a directory moves with what it holds";
}

TEST(MemoryFileSystem, LocksBelongToEachOpenAndGoWithItsClose) {
  MemoryFileSystem files;
  files.SetText("DB", "x");
  files.SetText("OTHER", "y");
  const int a = Ops().open("DB", O_RDWR, 0);
  const int b = Ops().open("DB", O_RDWR, 0);
  const int other = Ops().open("OTHER", O_RDWR, 0);
  // The second argument asks for an exclusive lock when true and a shared one when false.
  EXPECT_EQ(Ops().lock(a, false), 0);
  EXPECT_EQ(Ops().lock(b, false), 0) << "shared locks share";
  // Descriptor b wants to turn its shared lock into an exclusive one, but a still holds a share.
  // The call fails at once with EAGAIN and does not wait.
  EXPECT_EQ(ErrorOf(Ops().lock(b, true)), EAGAIN);
  EXPECT_EQ(Ops().lock(other, true), 0) << "another file is another lock";
  EXPECT_EQ(Ops().close(a), 0);
  EXPECT_EQ(Ops().lock(b, true), 0) << "the close released the first lock";
  const int c = Ops().open("DB", O_RDONLY, 0);
  EXPECT_EQ(c, a) << "the lowest free descriptor";
  // Both descriptors belong to the same program, yet b's exclusive lock shuts c out, because a
  // lock is held by the open and not by the process.
  EXPECT_EQ(ErrorOf(Ops().lock(c, false)), EAGAIN);
  // Three descriptors are still open here: b, other and c. Ending the program closes them and
  // drops their locks but leaves the file contents alone, unlike Crash.
  files.EndProgram();
  EXPECT_EQ(files.OpenDescriptors(), 0);
  const int d = Ops().open("DB", O_RDONLY, 0);
  EXPECT_EQ(Ops().lock(d, true), 0) << "the end of the program took the locks";
  EXPECT_EQ(files.FileText("DB"), "x");
}

TEST(MemoryFileSystem, CrashDropsWhatWasNotCommitted) {
  MemoryFileSystem files;
  files.SetText("kept", "put");
  const int fd = Ops().open("A", O_RDWR | O_CREAT | O_EXCL, 0666);
  ASSERT_EQ(Ops().write_at(fd, "\1\2\3", 3, 0), 3);
  ASSERT_EQ(Ops().data_sync(fd), 0);
  // This write starts at 10 in a file of three bytes, so the file grows to 13 with a gap at 3 to
  // 9. It comes after the data_sync, which is why the crash takes it back to three bytes.
  ASSERT_EQ(Ops().write_at(fd, "\1\2\3", 3, 10), 3);
  ASSERT_EQ(Ops().seek(fd, 0, SEEK_END), 13);
  EXPECT_EQ(files.FileBytes("A").size(), 13u);
  const int b = Ops().open("B", O_RDWR | O_CREAT | O_EXCL, 0666);
  ASSERT_EQ(Ops().write(b, "bb", 2), 2);
  ASSERT_EQ(Ops().sync(b), 0);
  // On Linux, syncing a new file need not carry its directory entry to disk. The directory is
  // synced as well, so that the names A and B are committed before the crash.
  ASSERT_TRUE(SyncDirectory("."));
  EXPECT_EQ(files.data_syncs(), 1);
  EXPECT_EQ(files.syncs(), 1);
  EXPECT_EQ(files.directory_syncs(), 1);
  ASSERT_EQ(Ops().write(b, "cc", 2), 2);
  files.Crash();
  EXPECT_EQ(files.FileBytes("A"), (MemoryFileSystem::Bytes{1, 2, 3}));
  EXPECT_EQ(files.FileText("B"), "bb");
  // SetText was followed by no sync, yet its content survives: what a test puts in place counts as
  // committed.
  EXPECT_EQ(files.FileText("kept"), "put");
  EXPECT_EQ(files.OpenDescriptors(), 0);
  EXPECT_EQ(ErrorOf(Ops().close(fd)), EBADF);
}

TEST(MemoryFileSystem, ReadsHandOverAtMostTheReadPiece) {
  MemoryFileSystem files;
  files.SetText("in", "abcdefg");
  files.SetReadPiece(3);
  const int fd = Ops().open("in", O_RDONLY, 0);
  char buffer[16];
  // Seven bytes in pieces of three arrive as 3, 3 and 1, then 0 for the end. The buffer has room
  // for all of them, so a caller that took one short read for the end would lose data.
  EXPECT_EQ(Ops().read(fd, buffer, sizeof buffer), 3);
  EXPECT_EQ(Ops().read(fd, buffer, sizeof buffer), 3);
  EXPECT_EQ(Ops().read(fd, buffer, sizeof buffer), 1);
  EXPECT_EQ(Ops().read(fd, buffer, sizeof buffer), 0);
  EXPECT_EQ(Ops().close(fd), 0);
}

TEST(MemoryFileSystemDeathTest, WriteOutsideTwoGigabytesAborts) {
  MemoryFileSystem files;
  const int fd = Ops().open("A", O_RDWR | O_CREAT, 0666);
  // The start is in range but the end is not: 0x7FFFFFFE + 2 is 0x80000000, one past the largest
  // size. The death statements run in a child process, so A stays open and empty here for the next
  // ones.
  EXPECT_DEATH((void)Ops().write_at(fd, "ab", 2, 0x7FFFFFFE), "leaves 0..2\\^31-1");
  EXPECT_DEATH((void)Ops().write_at(fd, "ab", 2, -1), "leaves 0..2\\^31-1");
  EXPECT_DEATH((void)Ops().truncate(fd, 0x80000000LL), "leaves 0..2\\^31-1");
}

}  // namespace
}  // namespace zelk::testing
