/*
 * Runs InputFile and OutputFile on real files in a temporary directory, first with the plain
 * system calls and then with calls that fail, stop short or get interrupted. The faulty calls take
 * their orders from global counters, which a test sets after installing them with ScopedFileOps.
 * Since output is buffered, a write fault shows up when the buffer is emptied, often in Close, and
 * not at the WriteLine that supplied the bytes.
 */
#include "common/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/program_exit.h"

namespace zelk {
namespace {

std::string MakeTempDir() {
  char templ[] = "/tmp/text_file_test.XXXXXX";
  char* dir = mkdtemp(templ);
  EXPECT_NE(dir, nullptr);
  return dir != nullptr ? dir : "/tmp";
}

// Uses the standard streams, so the result does not depend on the class under test or on replaced
// operations.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Fault injection state for the replaced calls below.
int fail_errno = 0;          // errno of the injected failure
// Reads and writes draw on the same count, which goes down only while fail_errno is set.
// Interrupted calls do not use it up.
int calls_before_fail = 0;   // calls that succeed before the failure
int eintr_left = 0;          // EINTR failures to give before passing the call on
std::size_t short_write = 0; // when > 0, each write puts at most this many bytes

ssize_t FaultyRead(int fd, void* buffer, std::size_t count) {
  if (eintr_left > 0) {
    --eintr_left;
    errno = EINTR;
    return -1;
  }
  // With a count of 2, two calls pass and the third fails. The count then stays at or below zero,
  // so later calls go on failing until the test changes the state.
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
  // The fault settings are globals and outlive a test, so each test starts by clearing them.
  void SetUp() override {
    dir_ = MakeTempDir();
    fail_errno = 0;
    calls_before_fail = 0;
    eintr_left = 0;
    short_write = 0;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }

  // Open and close stay the real ones, so a test can set its faults before it opens or creates a
  // file.
  FileOps Faulty() {
    FileOps ops = PosixFileOps();
    ops.read = FaultyRead;
    ops.write = FaultyWrite;
    return ops;
  }

  std::string dir_;
};

std::string ReadAll(InputFile& in) {
  std::string all;
  while (in.Fill()) {
    all.append(in.Data(), in.Available());
    // Without this, Fill would see unread bytes and return true forever.
    in.Consume(in.Available());
  }
  return all;
}

TEST_F(TextFileTest, WritesAndReadsBytesUnchanged) {
  std::string bytes;
  // 7 has no common factor with 256, so the pattern runs through all 256 byte values, among them
  // NUL, CR and LF, which must pass unchanged.
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  OutputFile out;
  out.Create(Path("all.bin"));
  out.Write(bytes.substr(0, 10));
  out.Write(bytes.substr(10, 100000));  // larger than the buffer's room
  out.WriteLine(bytes.substr(100010));
  out.Close();
  EXPECT_EQ(Slurp(Path("all.bin")), bytes + "\r\n");

  InputFile in;
  in.Open(Path("all.bin"));
  // Peek gives the byte as 0 to 255, which leaves -1 free to mean the end, as checked further
  // down.
  EXPECT_EQ(in.Peek(), static_cast<unsigned char>(bytes[0]));
  EXPECT_EQ(ReadAll(in), bytes + "\r\n");
  EXPECT_EQ(in.Peek(), -1);
  in.Close();
  EXPECT_FALSE(in.IsOpen());
}

TEST_F(TextFileTest, CreateEmptiesAnExistingFile) {
  // The old content is longer than the four bytes written next, so a file that was not emptied
  // would show its tail.
  Spit(Path("old.zex"), "a long old content");
  OutputFile out;
  out.Create(Path("old.zex"));
  out.WriteLine("**");
  out.Close();
  EXPECT_EQ(Slurp(Path("old.zex")), "**\r\n");
}

TEST_F(TextFileTest, OpeningAMissingFileThrowsWithItsErrno) {
  InputFile in;
  try {
    in.Open(Path("missing.txt"));
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, ENOENT);
    EXPECT_EQ(e.code, ENOENT);
    EXPECT_EQ(e.place, "opening " + Path("missing.txt"));
  }
  EXPECT_FALSE(in.IsOpen());
}

TEST_F(TextFileTest, CreatingInAMissingFolderThrows) {
  OutputFile out;
  try {
    out.Create(Path("no/such/OUT.ZEX"));
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, ENOENT);
    EXPECT_EQ(e.place, "creating " + Path("no/such/OUT.ZEX"));
  }
}

TEST_F(TextFileTest, ReadFailureThrowsAndTryFillReportsIt) {
  Spit(Path("notes.txt"), std::string(100, 'x'));
  ScopedFileOps faulty(Faulty());
  fail_errno = EIO;
  // Each read gives at most 7 bytes, so two fills take 14 of the 100 and the third read meets the
  // error.
  calls_before_fail = 2;
  InputFile in;
  in.Open(Path("notes.txt"));
  EXPECT_TRUE(in.Fill());
  in.Consume(in.Available());
  EXPECT_TRUE(in.Fill());
  in.Consume(in.Available());
  try {
    in.Fill();
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, EIO);
    EXPECT_EQ(e.place, "reading " + Path("notes.txt"));
  }
  int error = 0;
  calls_before_fail = 0;
  // A failed read does not mark the end of the file, so this call reads again. It meets the same
  // error and reports it through the argument where Fill threw.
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
  // Set again because the write during out.Close() used up the first three interruptions. The 11
  // bytes then arrive as 7 and 4.
  eintr_left = 3;
  EXPECT_EQ(ReadAll(in), "A1: Smith\r\n");
}

TEST_F(TextFileTest, ShortWritesAreContinued) {
  ScopedFileOps faulty(Faulty());
  // Each write stops after three bytes, so a single lost or repeated piece would change the text
  // compared at the end.
  short_write = 3;
  std::string text(70000, 'q');
  OutputFile out;
  out.Create(Path("OUT.ZEX"));
  out.Write(text);
  out.WriteLine("end");
  out.Close();
  EXPECT_EQ(Slurp(Path("OUT.ZEX")), text + "end\r\n");
}

TEST_F(TextFileTest, WriteFailuresThrowWithThePlace) {
  struct Case {
    int error;
    bool write_nothing;
  } cases[] = {{ENOSPC, false}, {EIO, false}, {ENOSPC, true}};
  for (const Case& c : cases) {
    FileOps ops = Faulty();
    // WriteNothing ignores fail_errno. Here the ENOSPC comes from OutputFile, which turns a write
    // of zero bytes into that error.
    if (c.write_nothing) ops.write = WriteNothing;
    ScopedFileOps faulty(ops);
    fail_errno = c.error;
    calls_before_fail = 0;
    OutputFile out;
    out.Create(Path("OUT.ZEX"));
    out.WriteLine("**");  // buffered: no failure yet
    try {
      out.Close();
      FAIL() << "no exception for " << c.error;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, c.error);
      EXPECT_EQ(e.place, "writing " + Path("OUT.ZEX"));
    }
    // Close released the descriptor although it threw.
    EXPECT_FALSE(out.IsOpen());
  }
}

TEST_F(TextFileTest, WriteFailureOfAFullBufferThrowsAtTheWrite) {
  ScopedFileOps faulty(Faulty());
  fail_errno = ENOSPC;
  OutputFile out;
  out.Create(Path("OUT.ZEX"));
  std::string line(1000, 'z');
  // Each line takes 1002 bytes with its CR LF, 100200 in all. That is more than the buffer holds,
  // so it has to be emptied inside the loop, with no Close involved.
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
  try {
    // Nothing was written, so the flush makes no call and the error can only come from the close.
    out.Close();
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, EIO);
    EXPECT_EQ(e.place, "closing " + Path("OUT.ZEX"));
  }
}

TEST_F(TextFileTest, ScopedOpsAreRestored) {
  {
    FileOps ops = PosixFileOps();
    ops.write = WriteNothing;
    ScopedFileOps faulty(ops);
    // The table entries are plain function pointers, so comparing them shows which operation is in
    // force without calling it.
    EXPECT_EQ(CurrentFileOps().write, &WriteNothing);
  }
  EXPECT_EQ(CurrentFileOps().write, PosixFileOps().write);
}

}  // namespace
}  // namespace zelk
