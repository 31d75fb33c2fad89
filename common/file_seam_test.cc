#include "common/file_seam.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/exit_steps.h"
#include "common/program_exit.h"
#include "common/testing/file_contents.h"
#include "common/testing/runtime_error_of.h"
#include "common/testing/temp_dir.h"

namespace zelk {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Fault injection state for the replaced calls below.
int fail_errno = 0;           // errno of the injected failure
int calls_before_fail = 0;    // calls that succeed before the failure
int eintr_left = 0;           // EINTR failures to give before passing the call on
std::size_t short_write = 0;  // when > 0, each write puts at most this many bytes

ssize_t FaultyRead(int fd, void* buffer, std::size_t count) {
  if (eintr_left > 0) {
    --eintr_left;
    errno = EINTR;
    return -1;
  }
  if (fail_errno != 0 && calls_before_fail-- <= 0) {
    errno = fail_errno;
    return -1;
  }
  return ::read(fd, buffer, count < 7 ? count : 7);  // small pieces, to cross refills
}

ssize_t FaultyWrite(int fd, const void* buffer, std::size_t count) {
  if (eintr_left > 0) {
    --eintr_left;
    errno = EINTR;
    return -1;
  }
  if (fail_errno != 0 && calls_before_fail-- <= 0) {
    errno = fail_errno;
    return -1;
  }
  if (short_write > 0 && count > short_write) count = short_write;
  return ::write(fd, buffer, count);
}

ssize_t WriteNothing(int, const void*, std::size_t) { return 0; }

int FailingClose(int fd) {
  ::close(fd);
  errno = EIO;
  return -1;
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fail_errno = 0;
    calls_before_fail = 0;
    eintr_left = 0;
    short_write = 0;
  }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }

  FileOps Faulty() {
    FileOps ops = PosixFileOps();
    ops.read = FaultyRead;
    ops.write = FaultyWrite;
    return ops;
  }

  testing::TempDirScope temp_;
  const std::string dir_ = temp_.path();
};

std::string ReadAll(InputFile& in) {
  std::string all;
  while (in.Fill()) {
    all.append(in.Data(), in.Available());
    in.Consume(in.Available());
  }
  return all;
}

TEST_F(TextFileTest, WritesAndReadsBytesUnchanged) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  OutputFile out;
  out.Create(Path("all.bin"));
  out.Write(bytes.substr(0, 10));
  out.Write(bytes.substr(10, 100000));  // larger than the buffer's room
  out.WriteLine(bytes.substr(100010));
  out.Close();
  EXPECT_EQ(ReadFileBytes(Path("all.bin")), bytes + "\r\n");

  InputFile in;
  in.Open(Path("all.bin"));
  EXPECT_EQ(in.Peek(), static_cast<unsigned char>(bytes[0]));
  EXPECT_EQ(ReadAll(in), bytes + "\r\n");
  EXPECT_EQ(in.Peek(), -1);
  in.Close();
  EXPECT_FALSE(in.IsOpen());
}

TEST_F(TextFileTest, CreateEmptiesAnExistingFile) {
  WriteFileBytes(Path("old.zex"), "a long old content");
  OutputFile out;
  out.Create(Path("old.zex"));
  out.WriteLine("**");
  out.Close();
  EXPECT_EQ(ReadFileBytes(Path("old.zex")), "**\r\n");
}

TEST_F(TextFileTest, OpeningAMissingFileThrowsWithItsErrno) {
  InputFile in;
  const RuntimeError e = testing::RuntimeErrorOf([&] { in.Open(Path("missing.txt")); });
  EXPECT_EQ(e.number, ENOENT);
  EXPECT_EQ(e.code, ENOENT);
  EXPECT_EQ(e.place, "opening " + Path("missing.txt"));
  EXPECT_FALSE(in.IsOpen());
}

TEST_F(TextFileTest, CreatingInAMissingFolderThrows) {
  OutputFile out;
  const RuntimeError e = testing::RuntimeErrorOf([&] { out.Create(Path("no/such/OUT.ZEX")); });
  EXPECT_EQ(e.number, ENOENT);
  EXPECT_EQ(e.place, "creating " + Path("no/such/OUT.ZEX"));
}

TEST_F(TextFileTest, ReadFailureThrowsAndTryFillReportsIt) {
  WriteFileBytes(Path("notes.txt"), std::string(100, 'x'));
  ScopedFileOps faulty(Faulty());
  fail_errno = EIO;
  calls_before_fail = 2;
  InputFile in;
  in.Open(Path("notes.txt"));
  EXPECT_TRUE(in.Fill());
  in.Consume(in.Available());
  EXPECT_TRUE(in.Fill());
  in.Consume(in.Available());
  const RuntimeError e = testing::RuntimeErrorOf([&] { in.Fill(); });
  EXPECT_EQ(e.number, EIO);
  EXPECT_EQ(e.place, "reading " + Path("notes.txt"));
  int error = 0;
  calls_before_fail = 0;
  EXPECT_FALSE(in.TryFill(&error));
  EXPECT_EQ(error, EIO);
}

TEST_F(TextFileTest, InterruptedCallsAreRepeated) {
  ScopedFileOps faulty(Faulty());
  OutputFile out;
  out.Create(Path("OUT.ZEX"));
  eintr_left = 3;
  out.WriteLine("A1: Smith");
  out.Close();
  InputFile in;
  in.Open(Path("OUT.ZEX"));
  eintr_left = 3;
  EXPECT_EQ(ReadAll(in), "A1: Smith\r\n");
}

TEST_F(TextFileTest, ShortWritesAreContinued) {
  ScopedFileOps faulty(Faulty());
  short_write = 3;
  std::string text(70000, 'q');
  OutputFile out;
  out.Create(Path("OUT.ZEX"));
  out.Write(text);
  out.WriteLine("end");
  out.Close();
  EXPECT_EQ(ReadFileBytes(Path("OUT.ZEX")), text + "end\r\n");
}

TEST_F(TextFileTest, WriteFailuresThrowWithThePlace) {
  struct Case {
    int error;
    bool write_nothing;
  } cases[] = {{ENOSPC, false}, {EIO, false}, {ENOSPC, true}};
  for (const Case& c : cases) {
    FileOps ops = Faulty();
    if (c.write_nothing) ops.write = WriteNothing;
    ScopedFileOps faulty(ops);
    fail_errno = c.error;
    calls_before_fail = 0;
    OutputFile out;
    out.Create(Path("OUT.ZEX"));
    out.WriteLine("**");  // buffered: no failure yet
    const RuntimeError e = testing::RuntimeErrorOf([&] { out.Close(); });
    EXPECT_EQ(e.number, c.error);
    EXPECT_EQ(e.place, "writing " + Path("OUT.ZEX"));
    EXPECT_FALSE(out.IsOpen());
  }
}

TEST_F(TextFileTest, WriteFailureOfAFullBufferThrowsAtTheWrite) {
  ScopedFileOps faulty(Faulty());
  fail_errno = ENOSPC;
  OutputFile out;
  out.Create(Path("OUT.ZEX"));
  std::string line(1000, 'z');
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) out.WriteLine(line);
      },
      RuntimeError);
}

TEST_F(TextFileTest, CloseFailureThrowsWithThePlace) {
  FileOps ops = PosixFileOps();
  ops.close = FailingClose;
  ScopedFileOps faulty(ops);
  OutputFile out;
  out.Create(Path("OUT.ZEX"));
  const RuntimeError e = testing::RuntimeErrorOf([&] { out.Close(); });
  EXPECT_EQ(e.number, EIO);
  EXPECT_EQ(e.place, "closing " + Path("OUT.ZEX"));
}

// The result forms of the input file's open and close give the errno the throwing forms
// throw, and leave the file closed after a failure.
TEST_F(TextFileTest, TryOpenAndTryCloseGiveTheErrnoInsteadOfThrowing) {
  InputFile in;
  int error = -1;
  EXPECT_FALSE(in.TryOpen(Path("missing.txt"), FileKind::kRegularFile, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(in.IsOpen());
  EXPECT_FALSE(in.TryOpen(dir_, FileKind::kRegularFile, &error));
  EXPECT_EQ(error, EISDIR);

  WriteFileBytes(Path("notes.txt"), "notes");
  EXPECT_TRUE(in.TryOpen(Path("notes.txt"), FileKind::kRegularFile, &error));
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(in.IsOpen());
  EXPECT_EQ(in.name(), Path("notes.txt"));
  {
    FileOps ops = PosixFileOps();
    ops.close = FailingClose;
    ScopedFileOps faulty(ops);
    EXPECT_FALSE(in.TryClose(&error));
    EXPECT_EQ(error, EIO);
    EXPECT_FALSE(in.IsOpen());
    EXPECT_TRUE(in.TryClose(&error));  // nothing open: nothing to fail
    EXPECT_EQ(error, 0);
    ASSERT_TRUE(in.TryOpen(Path("notes.txt"), FileKind::kRegularFile, &error));
    const RuntimeError e = testing::RuntimeErrorOf([&] { in.Close(); });
    EXPECT_EQ(e.number, EIO);
    EXPECT_EQ(e.place, "closing " + Path("notes.txt"));
  }
}

// Opening what is not a regular file, for reading and for writing: refused at once (a FIFO
// without a writer or a reader would hold the open for ever), with nothing left open.
TEST_F(TextFileTest, FifosAndDirectoriesAreRefusedAtOnce) {
  ASSERT_EQ(mkfifo(Path("slow.txt").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(Path("DIR.ZEX").c_str(), 0700), 0);
  struct Case {
    const char* name;
    bool output;
    int error;
  } cases[] = {
      {"slow.txt", false, ENXIO},
      {"slow.txt", true, ENXIO},  // no reader: the system's own ENXIO
      {"DIR.ZEX", false, EISDIR},
      {"DIR.ZEX", true, EISDIR},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.name) + (c.output ? " (output)" : " (input)");
    try {
      if (c.output) {
        OutputFile out;
        out.Create(Path(c.name));
      } else {
        InputFile in;
        in.Open(Path(c.name));
      }
      ADD_FAILURE() << "no exception for " << what;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, c.error) << what;
      EXPECT_EQ(e.place, (c.output ? "creating " : "opening ") + Path(c.name)) << what;
    }
  }
  // A FIFO with a reader is refused as well, and the reader sees no writer left behind.
  int reader = ::open(Path("slow.txt").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputFile out;
  try {
    out.Create(Path("slow.txt"));
    ADD_FAILURE() << "a FIFO with a reader was taken as the output";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, ENXIO);
  }
  EXPECT_FALSE(out.IsOpen());
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // end of file: no writer holds the FIFO
  ::close(reader);
}

// What the file type check sees, through the seam: the descriptor is closed again.
int g_closes = 0;
mode_t g_mode = S_IFREG;
int ModeIs(int, mode_t* mode) {
  *mode = g_mode;
  return 0;
}
int CountingClose(int fd) {
  ++g_closes;
  return ::close(fd);
}

TEST_F(TextFileTest, InjectedFileTypesAreRefusedAndClosed) {
  WriteFileBytes(Path("a.txt"), "x\r\n");
  struct Case {
    mode_t mode;
    int error;  // 0: accepted
  } cases[] = {
      {S_IFIFO, ENXIO}, {S_IFDIR, EISDIR}, {S_IFCHR, ENXIO}, {S_IFSOCK, ENXIO}, {S_IFREG, 0}};
  for (const Case& c : cases) {
    FileOps ops = PosixFileOps();
    ops.file_mode = ModeIs;
    ops.close = CountingClose;
    ScopedFileOps scoped(ops);
    g_mode = c.mode;
    g_closes = 0;
    InputFile in;
    int error = 0;
    try {
      in.Open(Path("a.txt"));
    } catch (const RuntimeError& e) {
      error = e.number;
    }
    EXPECT_EQ(error, c.error) << c.mode;
    EXPECT_EQ(in.IsOpen(), c.error == 0) << c.mode;
    EXPECT_EQ(g_closes, c.error == 0 ? 0 : 1) << c.mode;
  }
}

// A pipe read on purpose: the open waits for its writer and the bytes come through.
TEST_F(TextFileTest, AnyFileKindReadsAFifo) {
  ASSERT_EQ(mkfifo(Path("feed").c_str(), 0600), 0);
  int both = ::open(Path("feed").c_str(), O_RDWR);  // holds a writer, never waits
  ASSERT_GE(both, 0);
  ASSERT_EQ(::write(both, "PMID- 1\r\n", 9), 9);
  InputFile in;
  in.Open(Path("feed"), FileKind::kAnyFile);
  ASSERT_TRUE(in.Fill());
  EXPECT_EQ(std::string(in.Data(), in.Available()), "PMID- 1\r\n");
  ::close(both);
  in.Consume(in.Available());
  EXPECT_FALSE(in.Fill());  // the writer has gone: end of file
}

TEST_F(TextFileTest, RegularFilesAndLinksToThem) {
  WriteFileBytes(Path("a.txt"), "x");
  ASSERT_EQ(symlink(Path("a.txt").c_str(), Path("link.txt").c_str()), 0);
  ASSERT_EQ(symlink(Path("none").c_str(), Path("dangling.txt").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("fifo.txt").c_str(), 0600), 0);
  ASSERT_EQ(symlink(Path("fifo.txt").c_str(), Path("tofifo.txt").c_str()), 0);
  EXPECT_TRUE(IsRegularFile(Path("a.txt")));
  EXPECT_TRUE(IsRegularFile(Path("link.txt")));
  EXPECT_FALSE(IsRegularFile(Path("dangling.txt")));
  EXPECT_FALSE(IsRegularFile(Path("fifo.txt")));
  EXPECT_FALSE(IsRegularFile(Path("tofifo.txt")));
  EXPECT_FALSE(IsRegularFile(dir_));
  EXPECT_FALSE(IsRegularFile(Path("missing")));
}

// A call interrupted by a break signal is not made again: the break handler ends the run
// (or ProgramExit{255} without one), at the open, a read or a write.
int g_break_calls = 0;
void NoteBreak() { ++g_break_calls; }
struct BreakHandled {};
void ThrowOnBreak() {
  ClearBreakRequest();
  throw BreakHandled{};
}
int InterruptedOpen(const char*, int, mode_t) {
  RequestBreak();
  errno = EINTR;
  return -1;
}
ssize_t InterruptedRead(int, void*, std::size_t) {
  RequestBreak();
  errno = EINTR;
  return -1;
}
ssize_t InterruptedWrite(int, const void*, std::size_t) {
  RequestBreak();
  errno = EINTR;
  return -1;
}

TEST_F(TextFileTest, BreakEndsAnInterruptedCall) {
  WriteFileBytes(Path("in.txt"), "abc");
  enum class Call { kOpen, kCreate, kRead, kWrite };
  for (Call call : {Call::kOpen, Call::kCreate, Call::kRead, Call::kWrite}) {
    for (bool handler : {false, true}) {
      SCOPED_TRACE(static_cast<int>(call) * 2 + handler);
      ClearBreakRequest();
      FileOps ops = PosixFileOps();
      if (call == Call::kOpen || call == Call::kCreate) ops.open = InterruptedOpen;
      if (call == Call::kRead) ops.read = InterruptedRead;
      if (call == Call::kWrite) ops.write = InterruptedWrite;
      ScopedFileOps scoped(ops);
      FileWaitHooks hooks;
      if (handler) hooks.on_break = ThrowOnBreak;
      SetFileWaitHooks(hooks);
      bool ended = false;
      try {
        InputFile in;
        OutputFile out;
        if (call == Call::kCreate || call == Call::kWrite) {
          out.Create(Path("OUT.ZEX"));
          out.WriteLine("**");
          out.Close();
        } else {
          in.Open(Path("in.txt"));
          in.Fill();
        }
      } catch (const BreakHandled&) {
        ended = handler;
      } catch (const ProgramExit& e) {
        ended = !handler && e.code == 255;
      }
      EXPECT_TRUE(ended);
      SetFileWaitHooks({});
    }
  }
  ClearBreakRequest();
}

// The console's hook runs before every open, read and write (to send the screen); a break
// already pending is acted on before the call is made at all.
int g_waits = 0;
int g_likely_waits = 0;
void CountWait(bool likely_to_wait) {
  ++g_waits;
  g_likely_waits += likely_to_wait;
}

TEST_F(TextFileTest, WaitHookRunsBeforeEveryReadAndWrite) {
  ScopedFileOps faulty(Faulty());  // reads hand over 7 bytes at a time
  FileWaitHooks hooks;
  hooks.before_wait = CountWait;
  hooks.on_break = NoteBreak;
  SetFileWaitHooks(hooks);
  g_waits = 0;
  OutputFile out;
  out.Create(Path("OUT.ZEX"));
  out.Write(std::string(20, 'x'));
  out.Close();
  EXPECT_EQ(g_waits, 2);  // the open, the write
  InputFile in;
  in.Open(Path("OUT.ZEX"));
  EXPECT_EQ(ReadAll(in).size(), 20u);
  EXPECT_EQ(g_waits, 2 + 1 + 4);       // the open; 7 + 7 + 6 bytes, then the end
  EXPECT_EQ(g_likely_waits, g_waits);  // every read handed over less than asked
  // A fast file: after the open and the first read, full reads are not taken for waits.
  WriteFileBytes(Path("big.txt"), std::string(3 * InputFile::kBufferSize, 'b'));
  {
    ScopedFileOps posix(PosixFileOps());
    g_waits = g_likely_waits = 0;
    in.Open(Path("big.txt"));
    EXPECT_EQ(ReadAll(in).size(), 3 * InputFile::kBufferSize);
    EXPECT_EQ(g_waits, 1 + 4);
    EXPECT_EQ(g_likely_waits, 2);
  }
  // A pending break: the handler runs instead of the read.
  in.Open(Path("OUT.ZEX"));
  g_break_calls = 0;
  RequestBreak();
  EXPECT_THROW(in.Fill(), ProgramExit);  // NoteBreak returns: ProgramExit{255}
  EXPECT_EQ(g_break_calls, 1);
  ClearBreakRequest();
  SetFileWaitHooks({});
}

TEST_F(TextFileTest, ScopedOpsAreRestored) {
  {
    FileOps ops = PosixFileOps();
    ops.write = WriteNothing;
    ScopedFileOps faulty(ops);
    EXPECT_EQ(CurrentFileOps().write, &WriteNothing);
  }
  EXPECT_EQ(CurrentFileOps().write, PosixFileOps().write);
}

// The calls on names, as the POSIX table makes them.
TEST_F(TextFileTest, NameCallsOfThePosixTable) {
  WriteFileBytes(Path("a.txt"), "12345");
  ASSERT_EQ(::symlink(Path("a.txt").c_str(), Path("link.txt").c_str()), 0);
  ASSERT_EQ(::symlink(Path("none").c_str(), Path("gone.txt").c_str()), 0);
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);

  FileStatus status;
  ASSERT_TRUE(GetFileStatus(Path("link.txt"), &status));
  EXPECT_TRUE(S_ISREG(status.mode));
  EXPECT_EQ(status.size, 5);
  EXPECT_GT(status.mtime, 0);
  ASSERT_TRUE(GetFileStatus(Path("link.txt"), &status, /*follow_links=*/false));
  EXPECT_TRUE(S_ISLNK(status.mode));
  EXPECT_FALSE(GetFileStatus(Path("gone.txt"), &status));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(GetFileStatus(Path("gone.txt"), &status, /*follow_links=*/false));
  EXPECT_TRUE(IsRegularFile(Path("link.txt")));
  EXPECT_FALSE(IsRegularFile(Path("sub")));

  std::vector<std::string> names = {"stale"};
  ASSERT_TRUE(ListDirectory(dir_, &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "gone.txt", "link.txt", "sub"}));
  EXPECT_FALSE(ListDirectory(Path("missing"), &names));
  EXPECT_EQ(errno, ENOENT);

  EXPECT_TRUE(CanAccess(Path("a.txt"), F_OK));
  EXPECT_FALSE(CanAccess(Path("b.txt"), F_OK));
  EXPECT_TRUE(SetFileMode(Path("a.txt"), 0640));
  ASSERT_TRUE(GetFileStatus(Path("a.txt"), &status));
  EXPECT_EQ(status.mode & 07777, 0640u);
  EXPECT_TRUE(RenameFile(Path("a.txt"), Path("b.txt")));
  EXPECT_EQ(ReadFileBytes(Path("b.txt")), "12345");
  EXPECT_FALSE(RenameFile(Path("a.txt"), Path("c.txt")));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(RemoveFile(Path("b.txt")));
  EXPECT_FALSE(RemoveFile(Path("b.txt")));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(SetFileMode(Path("b.txt"), 0600));
}

// Every name call goes through the table in use.
int g_calls = 0;
int CountedFailure() {
  ++g_calls;
  errno = EROFS;
  return -1;
}

TEST_F(TextFileTest, NameCallsGoThroughTheTableInUse) {
  WriteFileBytes(Path("a.txt"), "x");
  FileOps ops = PosixFileOps();
  ops.status = [](const char*, FileStatus*) { return CountedFailure(); };
  ops.link_status = [](const char*, FileStatus*) { return CountedFailure(); };
  ops.list_directory = [](const char*, std::vector<std::string>*) { return CountedFailure(); };
  ops.access = [](const char*, int) { return CountedFailure(); };
  ops.rename = [](const char*, const char*) { return CountedFailure(); };
  ops.unlink = [](const char*) { return CountedFailure(); };
  ops.chmod = [](const char*, mode_t) { return CountedFailure(); };
  g_calls = 0;
  {
    ScopedFileOps failing(ops);
    FileStatus status;
    std::vector<std::string> names;
    EXPECT_FALSE(GetFileStatus(Path("a.txt"), &status));
    EXPECT_FALSE(GetFileStatus(Path("a.txt"), &status, false));
    EXPECT_FALSE(IsRegularFile(Path("a.txt")));
    EXPECT_FALSE(ListDirectory(dir_, &names));
    EXPECT_FALSE(CanAccess(Path("a.txt"), F_OK));
    EXPECT_FALSE(RenameFile(Path("a.txt"), Path("b.txt")));
    EXPECT_FALSE(RemoveFile(Path("a.txt")));
    EXPECT_FALSE(SetFileMode(Path("a.txt"), 0600));
    EXPECT_EQ(errno, EROFS);
  }
  EXPECT_EQ(g_calls, 8);
  EXPECT_EQ(ReadFileBytes(Path("a.txt")), "x");  // nothing reached the file
  EXPECT_TRUE(IsRegularFile(Path("a.txt")));
}

// The position is asked and set through the table's seek: when it fails, the offset cannot
// be told and a seek outside the window fails, while the bytes still read.
TEST_F(TextFileTest, PositionThroughTheTablesSeek) {
  WriteFileBytes(Path("in.txt"), "abcdef");
  FileOps ops = PosixFileOps();
  ops.seek = [](int, off_t, int) -> off_t {
    errno = ESPIPE;
    return -1;
  };
  ScopedFileOps failing(ops);
  InputFile in;
  in.Open(Path("in.txt"));
  EXPECT_EQ(in.Offset(), -1);
  EXPECT_FALSE(in.SeekTo(3));
  ASSERT_TRUE(in.Fill());
  EXPECT_EQ(std::string(in.Data(), in.Available()), "abcdef");
  in.Close();
}

}  // namespace
}  // namespace zelk

namespace zelk {
namespace {

// The descriptors the table's fsync was given, in order.
std::vector<int> g_synced;
int g_sync_error = 0;  // when not 0, fsync fails with it
int RecordedSync(int fd) {
  g_synced.push_back(fd);
  if (g_sync_error != 0) {
    errno = g_sync_error;
    return -1;
  }
  return ::fsync(fd);
}

TEST_F(TextFileTest, CreateNewNeverOpensANameInUse) {
  WriteFileBytes(Path("victim"), "not to be touched");
  WriteFileBytes(Path("taken"), "someone's file");
  ASSERT_EQ(::symlink(Path("victim").c_str(), Path("link").c_str()), 0);
  ASSERT_EQ(::symlink(Path("nowhere").c_str(), Path("dangling").c_str()), 0);
  for (const char* name : {"taken", "link", "dangling"}) {
    OutputFile out;
    EXPECT_FALSE(out.CreateNew(Path(name), "OUT.ZEX")) << name;
    EXPECT_FALSE(out.IsOpen()) << name;
  }
  EXPECT_EQ(ReadFileBytes(Path("victim")), "not to be touched");
  EXPECT_EQ(ReadFileBytes(Path("taken")), "someone's file");
  EXPECT_FALSE(std::filesystem::exists(Path("nowhere")));  // the dangling link made nothing
  // Other failures throw, naming the file the new one stands in for.
  OutputFile out;
  try {
    out.CreateNew(Path("no/dir"), "OUT.ZEX");
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, ENOENT);
    EXPECT_EQ(e.place, "creating OUT.ZEX");
  }
}

TEST_F(TextFileTest, ANewFileIsSyncedAtItsCloseAndAPlainOneIsNot) {
  FileOps ops = PosixFileOps();
  ops.sync = RecordedSync;
  ScopedFileOps recorded(ops);
  g_synced.clear();
  g_sync_error = 0;
  OutputFile plain;
  plain.Create(Path("plain.zex"));
  plain.WriteLine("**");
  plain.Close();
  EXPECT_TRUE(g_synced.empty());

  OutputFile made;
  ASSERT_TRUE(made.CreateNew(Path("new.tmp"), "OUT.ZEX"));
  made.WriteLine("**");
  made.Close();
  EXPECT_EQ(g_synced.size(), 1u);
  EXPECT_EQ(ReadFileBytes(Path("new.tmp")), "**\r\n");

  // A sync that fails is a write failure of the file it stands in for.
  g_sync_error = EIO;
  OutputFile failing;
  ASSERT_TRUE(failing.CreateNew(Path("failing.tmp"), "OUT.ZEX"));
  failing.WriteLine("**");
  try {
    failing.Close();
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, EIO);
    EXPECT_EQ(e.place, "writing OUT.ZEX");
  }
  EXPECT_FALSE(failing.IsOpen());
  // A file given up is neither written nor synced.
  g_sync_error = 0;
  g_synced.clear();
  OutputFile dropped;
  ASSERT_TRUE(dropped.CreateNew(Path("dropped.tmp"), "OUT.ZEX"));
  dropped.WriteLine("buffered");
  dropped.Drop();
  EXPECT_FALSE(dropped.IsOpen());
  EXPECT_TRUE(g_synced.empty());
  EXPECT_EQ(ReadFileBytes(Path("dropped.tmp")), "");
}

TEST_F(TextFileTest, SyncDirectoryOpensSyncsAndClosesTheFolder) {
  FileOps ops = PosixFileOps();
  ops.sync = RecordedSync;
  ScopedFileOps recorded(ops);
  g_synced.clear();
  g_sync_error = 0;
  EXPECT_TRUE(SyncDirectory(dir_));
  EXPECT_EQ(g_synced.size(), 1u);
  EXPECT_LT(::fcntl(g_synced[0], F_GETFD), 0);  // closed again
  EXPECT_FALSE(SyncDirectory(Path("missing")));
  EXPECT_EQ(errno, ENOENT);
  g_sync_error = EIO;
  EXPECT_FALSE(SyncDirectory(dir_));
  EXPECT_EQ(errno, EIO);
  g_sync_error = EINVAL;  // a file system that cannot sync a folder
  EXPECT_TRUE(SyncDirectory(dir_));
  g_sync_error = 0;
}

}  // namespace
}  // namespace zelk
