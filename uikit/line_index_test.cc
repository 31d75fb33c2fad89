#include "uikit/line_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/file_seam.h"
#include "common/testing/failing_reads.h"
#include "common/testing/temp_dir.h"

namespace zelk::uikit {
namespace {

using testing::TempDirScope;

std::vector<std::string> AllLines(LineIndex& index) {
  std::vector<std::string> lines;
  std::string text;
  for (std::int64_t n = 0; index.Line(n, &text); ++n) lines.push_back(text);
  return lines;
}

TEST(LineIndexTest, DosLineRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone", "one\rtwo", {"one", "two"}},
      {"last line without an end", "one\r\ntwo", {"one", "two"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"lone LF after the first CR is data", "a\rb\nc\r\n", {"a", "b\nc"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"Ctrl-Z ends the text",
       "a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"Ctrl-Z at a line start",
       "a\r\n\x1A"
       "b\r\n",
       {"a"}},
      {"Ctrl-Z first",
       "\x1A"
       "abc",
       {}},
  };
  TempDirScope temp;
  for (const Case& c : cases) {
    temp.Write("f.txt", c.bytes);
    LineIndex index;
    ASSERT_TRUE(index.Open(temp.Full("f.txt"))) << c.what;
    EXPECT_EQ(AllLines(index), c.lines) << c.what;
    EXPECT_EQ(index.Count(), static_cast<std::int64_t>(c.lines.size())) << c.what;
    // Asking again, backwards, gives the same lines.
    std::string text;
    for (std::int64_t n = static_cast<std::int64_t>(c.lines.size()) - 1; n >= 0; --n) {
      ASSERT_TRUE(index.Line(n, &text)) << c.what;
      EXPECT_EQ(text, c.lines[static_cast<std::size_t>(n)]) << c.what;
    }
  }
}

TEST(LineIndexTest, UnixLinesByteOrderMarkAndUtf8AsTheConverterReadsThem) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"LF", "one\ntwo\n", {"one", "two"}},
      {"CR LF after an LF-first line", "one\ntwo\r\nthree", {"one", "two", "three"}},
      {"a CR not before an LF is data", "a\nb\rc\n", {"a", "b\rc"}},
      {"byte-order mark dropped", "\xEF\xBB\xBFone\r\ntwo\r\n", {"one", "two"}},
      {"UTF-8 line in the PC set",
       "Pe\xC3\xB1"
       "alver\nM\xC3\xBCller\n",
       {"Pe\xA4"
        "alver",
        "M\x81ller"}},
      {"broken UTF-8 shown as bytes", "caf\xE9\n\xC3\n", {"caf\xE9", "\xC3"}},
      {"Ctrl-Z in a Unix file",
       "a\nb\x1A"
       "c\n",
       {"a", "b"}},
  };
  TempDirScope temp;
  for (const Case& c : cases) {
    temp.Write("f.txt", c.bytes);
    LineIndex index;
    ASSERT_TRUE(index.Open(temp.Full("f.txt"))) << c.what;
    EXPECT_EQ(AllLines(index), c.lines) << c.what;
    EXPECT_EQ(index.Count(), static_cast<std::int64_t>(c.lines.size())) << c.what;
  }
}

TEST(LineIndexTest, JumpsBackIntoAUnixUtf8File) {
  // Far enough for checkpoints and seeks: every line is read again after a jump the same way.
  TempDirScope temp;
  std::string bytes = "\xEF\xBB\xBF";
  const int kLines = 20000;
  for (int i = 0; i < kLines; ++i) bytes += "\xC3\xA9l\xC3\xA8ve " + std::to_string(i) + "\n";
  temp.Write("f.txt", bytes);
  LineIndex index;
  ASSERT_TRUE(index.Open(temp.Full("f.txt")));
  EXPECT_EQ(index.Count(), kLines);
  std::string text;
  for (int n : {19999, 0, 12345, 64, 63, 1}) {
    ASSERT_TRUE(index.Line(n, &text)) << n;
    EXPECT_EQ(text, "\x82l\x8Ave " + std::to_string(n));
  }
}

TEST(LineIndexTest, LongLinesAreCutAt255) {
  TempDirScope temp;
  std::string long_line(300, 'x');
  long_line[254] = 'E';
  long_line[255] = 'F';
  temp.Write("f.txt", long_line + "\r\nnext\r\n" + std::string(255, 'y') + "\r\n");
  LineIndex index;
  ASSERT_TRUE(index.Open(temp.Full("f.txt")));
  std::string text;
  ASSERT_TRUE(index.Line(0, &text));
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.back(), 'E');
  ASSERT_TRUE(index.Line(1, &text));
  EXPECT_EQ(text, "next");
  ASSERT_TRUE(index.Line(2, &text));
  EXPECT_EQ(text, std::string(255, 'y'));
  EXPECT_FALSE(index.Line(3, &text));
  EXPECT_EQ(text, "");
}

TEST(LineIndexTest, ReadsOnlyWhatIsAskedAndJumpsBackCheaply) {
  TempDirScope temp;
  // About 8 MB of numbered lines, with line ends across block boundaries.
  std::string bytes;
  const int kLines = 200000;
  for (int i = 0; i < kLines; ++i) {
    bytes +=
        "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), '.') + "\r\n";
  }
  temp.Write("big.txt", bytes);
  LineIndex index;
  ASSERT_TRUE(index.Open(temp.Full("big.txt")));
  std::string text;
  ASSERT_TRUE(index.Line(0, &text));
  EXPECT_EQ(text, "line 0");
  EXPECT_LE(index.bytes_read(), LineIndex::kBlockSize);  // opening and the first page: one block

  ASSERT_TRUE(index.Line(150000, &text));
  EXPECT_EQ(text, "line 150000" + std::string(0, '.'));
  ASSERT_TRUE(index.Line(123457, &text));
  EXPECT_EQ(text, "line 123457" + std::string(7, '.'));
  EXPECT_EQ(index.Count(), kLines);
  ASSERT_TRUE(index.Line(kLines - 1, &text));
  EXPECT_EQ(text, "line 199999" + std::string(49, '.'));
  // Memory: one remembered start per kStep lines.
  EXPECT_LE(index.checkpoints(), static_cast<std::size_t>(kLines / LineIndex::kStep + 2));
  // A jump back reads at most a block or two, not the file again.
  std::uint64_t before = index.bytes_read();
  ASSERT_TRUE(index.Line(3, &text));
  ASSERT_TRUE(index.Line(100001, &text));
  EXPECT_EQ(text, "line 100001" + std::string(1, '.'));
  EXPECT_LE(index.bytes_read() - before, 3 * LineIndex::kBlockSize);
}

TEST(LineIndexTest, AVeryLongLineIsScannedOnce) {
  TempDirScope temp;
  const std::size_t kLong = 6 * LineIndex::kBlockSize;
  temp.Write("f.txt", "head\r\n" + std::string(kLong, 'x') + "\r\ntail\r\n");
  LineIndex index;
  ASSERT_TRUE(index.Open(temp.Full("f.txt")));
  std::string text;
  ASSERT_TRUE(index.Line(1, &text));
  EXPECT_EQ(text, std::string(255, 'x'));
  // Read through once: whether a line is UTF-8 is decided by all its bytes.
  EXPECT_LE(index.bytes_read(), kLong + LineIndex::kBlockSize);
  ASSERT_TRUE(index.Line(2, &text));
  EXPECT_EQ(text, "tail");
  // Redrawing the view asks for the lines again: the long line is not read through again.
  std::uint64_t before = index.bytes_read();
  for (int redraw = 0; redraw < 5; ++redraw) {
    for (std::int64_t n = 0; n < 4; ++n) index.Line(n, &text);
  }
  // At most the two blocks that hold the line starts, where a walk through the long line
  // would read its six blocks each time.
  EXPECT_LE(index.bytes_read() - before, 2 * LineIndex::kBlockSize);
  EXPECT_EQ(index.Count(), 3);
}

TEST(LineIndexTest, MissingFileDoesNotOpen) {
  TempDirScope temp;
  LineIndex index;
  EXPECT_FALSE(index.Open(temp.Full("missing.txt")));
  EXPECT_FALSE(index.Open(temp.path()));  // a directory
  ASSERT_EQ(mkfifo(temp.Full("pipe.txt").c_str(), 0600), 0);
  EXPECT_FALSE(index.Open(temp.Full("pipe.txt")));  // refused at once, not waited on
  std::string text = "old";
  EXPECT_FALSE(index.Line(0, &text));
  EXPECT_EQ(index.Count(), 0);
}

// The viewer's reads fail through the file calls: from the n-th read on, or at the open.
int g_reads = 0;
int g_failing_read = 0;
ssize_t ReadFailingFromTheNth(int fd, void* buffer, std::size_t count) {
  if (++g_reads >= g_failing_read) {
    errno = EIO;
    return -1;
  }
  return PosixFileOps().read(fd, buffer, count);
}
int OpenFailing(const char*, int, mode_t) {
  errno = EACCES;
  return -1;
}

// Lines of 12 bytes ("line 00000" CR LF), more than one buffer of them.
std::string NumberedLines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    bytes += "line " + std::string(5 - number.size(), '0') + number + "\r\n";
  }
  return bytes;
}

TEST(LineIndexTest, AReadThatFailsEndsTheFileWhereTheReadingStopped) {
  TempDirScope temp;
  constexpr int kLines = 10000;
  static_assert(kLines * 12 > static_cast<int>(InputFile::kBufferSize));
  temp.Write("f.txt", NumberedLines(kLines));
  // The lines wholly inside the first read's bytes.
  const std::int64_t first_read_lines = InputFile::kBufferSize / 12;

  FileOps ops = PosixFileOps();
  ops.read = &ReadFailingFromTheNth;
  {
    g_reads = 0;
    g_failing_read = 2;  // the first read brings a buffer's worth, the second fails
    ScopedFileOps failing(ops);
    LineIndex index;
    ASSERT_TRUE(index.Open(temp.Full("f.txt")));
    std::string text;
    ASSERT_TRUE(index.Line(first_read_lines - 1, &text));
    EXPECT_EQ(text, "line 0" + std::to_string(first_read_lines - 1));
    // Nothing is thrown at the viewer: the file ends where it could be read no further.
    EXPECT_FALSE(index.Line(kLines - 1, &text));
    EXPECT_EQ(text, "");
    const std::int64_t count = index.Count();
    EXPECT_GE(count, first_read_lines);
    EXPECT_LE(count, first_read_lines + 1);  // the line cut by the failure, at most
    EXPECT_FALSE(index.Exists(count));
  }
  {
    g_reads = 0;
    g_failing_read = 1;  // the very first read (at the open) fails: no file to show
    ScopedFileOps failing(ops);
    LineIndex index;
    EXPECT_FALSE(index.Open(temp.Full("f.txt")));
    EXPECT_EQ(index.Count(), 0);
    std::string text = "old";
    EXPECT_FALSE(index.Line(0, &text));
  }
  {
    FileOps refusing = PosixFileOps();
    refusing.open = &OpenFailing;
    ScopedFileOps failing(refusing);
    LineIndex index;
    EXPECT_FALSE(index.Open(temp.Full("f.txt")));
    EXPECT_FALSE(index.is_open());
  }
  // The real calls again: every line is there.
  LineIndex index;
  ASSERT_TRUE(index.Open(temp.Full("f.txt")));
  EXPECT_EQ(index.Count(), kLines);
}

using testing::ReadFailingAfterTheLimit;

// A read that fails after a given byte ends the file at the last line whole before it, asked
// for line by line, counted at once or jumped past.
TEST(LineIndexTest, AReadFailingAfterSomeBytesEndsTheFileAtTheLinesBeforeIt) {
  TempDirScope temp;
  temp.Write("f.txt", NumberedLines(1000));
  FileOps ops = PosixFileOps();
  ops.read = &ReadFailingAfterTheLimit;
  ScopedFileOps failing(ops);
  // 100 lines of 12 bytes, then 5 bytes of line 100; then after line 100's CR, before its LF.
  for (const std::size_t readable : {std::size_t{100 * 12 + 5}, std::size_t{100 * 12 + 11}}) {
    SCOPED_TRACE(readable);
    {
      testing::g_readable_bytes = readable;
      LineIndex index;
      ASSERT_TRUE(index.Open(temp.Full("f.txt")));
      EXPECT_EQ(AllLines(index).size(), 100u);
      EXPECT_EQ(index.Count(), 100);
    }
    {
      testing::g_readable_bytes = readable;
      LineIndex index;
      ASSERT_TRUE(index.Open(temp.Full("f.txt")));
      EXPECT_EQ(index.Count(), 100);
      EXPECT_FALSE(index.Exists(100));
    }
    {
      testing::g_readable_bytes = readable;
      LineIndex index;
      ASSERT_TRUE(index.Open(temp.Full("f.txt")));
      std::string text = "old";
      EXPECT_FALSE(index.Line(500, &text));
      EXPECT_EQ(text, "");
      EXPECT_EQ(index.Count(), 100);
    }
  }
}

}  // namespace
}  // namespace zelk::uikit
