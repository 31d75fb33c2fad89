#include "common/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/program_exit.h"
#include "common/testing/failing_reads.h"
#include "common/testing/runtime_error_of.h"
#include "common/testing/temp_dir.h"

namespace zelk {
namespace {

class LineReaderTest : public ::testing::Test {
 protected:
  // Opens a file holding `bytes`.
  void Open(const std::string& bytes) {
    temp_.Write("in.txt", bytes);
    file_.Open(temp_.Full("in.txt"));
  }

  // AtEnd is asked before every read: ReadLine at the end gives an empty line rather than an
  // error, which would otherwise be collected as a line of the file.
  std::vector<std::string> AllLines() {
    std::vector<std::string> lines;
    LineReader reader(file_);
    Str255 line;
    while (!reader.AtEnd()) {
      reader.ReadLine(line);
      lines.push_back(line.str());
    }
    return lines;
  }

  // The order matters: dir_ is initialised from temp_, and file_, declared last, is destroyed
  // first.
  testing::TempDirScope temp_;
  const std::string dir_ = temp_.path();
  InputFile file_;
};

using Lines = std::vector<std::string>;

TEST_F(LineReaderTest, LineEndsTable) {
  // Input is a std::string so that a case can hold a NUL byte, given with its length. Literals are
  // split after \x1A where a hex digit follows, since the escape would otherwise swallow it.
  struct Case {
    std::string input;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\rb\n\nc\r\n", {"a", "b\n\nc"}},  // a lone LF in a CR file is data
      {"a\r\n\nb\r\n", {"a", "\nb"}},      // only one LF belongs to the CR
      {"last", {"last"}},                  // no line end at the end of the file
      {"a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"}},  // Ctrl-Z ends the text mid-line
      {"a\r\n\x1A\r\nb", {"a"}},
      {"\x1A", {}},
      {"\x80\xE1\xFF\r\n", {"\x80\xE1\xFF"}},
      {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
  };
  for (const Case& c : cases) {
    Open(c.input);
    EXPECT_EQ(AllLines(), c.lines) << "input: " << c.input;
    // The cases share file_ and one path, so each closes the file before the next rewrites it.
    file_.Close();
  }
}

TEST_F(LineReaderTest, LongLinesAreCutAt255AndTheRestSkipped) {
  std::string long_line(300, 'a');
  // Index 254 is the 255th character, the last one kept; the X after it is the first one dropped.
  long_line[254] = 'E';
  long_line[255] = 'X';
  Open(long_line + "\r\nnext\r\n");
  Lines lines = AllLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0].back(), 'E');
  EXPECT_EQ(lines[1], "next");
}

TEST_F(LineReaderTest, LinesAcrossBufferRefills) {
  // Lines of every length around the buffer boundary; the CR LF pair is split by a refill
  // for one of them.
  std::string input;
  Lines expected;
  // The first line and its CR LF take kBufferSize - 1 bytes. The loop's first line is empty, so
  // its CR is the last byte of the first buffer and its LF the first of the second.
  std::size_t first = InputFile::kBufferSize - 3;
  input.append(first, 'p');
  input += "\r\n";
  expected.push_back(std::string(255, 'p'));
  for (int i = 0; i < 5000; ++i) {
    std::string line(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
    input += line + "\r\n";
    expected.push_back(line);
  }
  // A CR as the last byte of one buffer and LF as the first of the next.
  const std::size_t k = InputFile::kBufferSize;
  // Brings the input to one byte short of a multiple of k, so the CR added next fills the buffer.
  // With input.size() % k equal to 10, the pad is 2k - 11 bytes; it is never shorter than k.
  std::string pad(2 * k - (input.size() % k) - 1, 'z');
  input += pad + "\r\nend";
  expected.push_back(pad.substr(0, 255));
  expected.push_back("end");
  Open(input);
  EXPECT_EQ(AllLines(), expected);
}

// Reading past the end is no error, but it must clear the line, which still holds "only" from the
// read before.
TEST_F(LineReaderTest, ReadLineAtTheEndGivesAnEmptyLine) {
  Open("only\r\n");
  LineReader reader(file_);
  Str255 line;
  reader.ReadLine(line);
  EXPECT_TRUE(reader.AtEnd());
  reader.ReadLine(line);
  EXPECT_EQ(line.view(), "");
}

TEST_F(LineReaderTest, LongLineReadTable) {
  struct Case {
    std::string input;
    // False only when no text is left, which is how a caller tells the end from an empty line.
    bool ok;
    std::string line;
    bool at_end_after;
  } cases[] = {
      {"abstract text\r\nnext", true, "abstract text", false},
      {"abstract text\rnext", true, "abstract text", false},
      {"\r\nnext", true, "", false},  // an empty line is a line
      {"no end", true, "no end", true},
      {"before\x1A"
       "after\r\n",
       true, "before", true},
      {"\x1A"
       "after\r\n",
       false, "", true},
      {"", false, "", true},
  };
  for (const Case& c : cases) {
    Open(c.input);
    LineReader reader(file_);
    // The limit passed to ReadLongLine leaves out the closing NUL, so the buffer needs one byte
    // more.
    char buffer[1025];
    bool ok = reader.ReadLongLine(buffer, 1024);
    EXPECT_EQ(ok, c.ok) << c.input;
    // The buffer is not initialised, so its content is looked at only after a successful read.
    if (ok && c.ok) {
      EXPECT_EQ(std::string(buffer), c.line) << c.input;
    }
    EXPECT_EQ(reader.AtEnd(), c.at_end_after) << c.input;
    file_.Close();
  }
}

TEST_F(LineReaderTest, LongLineKeeps1024AndContinuesAfterTheLine) {
  std::string text(1500, 'w');
  text[1023] = 'L';
  Open("short\r\n" + text + "\r\nafter\r\n");
  LineReader reader(file_);
  Str255 line;
  reader.ReadLine(line);
  // The filler makes a missing closing NUL show up. Of the 1500 characters 1024 are kept, and the
  // other 476 must be skipped for the next ReadLine to give "after".
  std::vector<char> buffer(1025, '#');
  ASSERT_TRUE(reader.ReadLongLine(buffer.data(), 1024));
  EXPECT_EQ(buffer[1023], 'L');
  EXPECT_EQ(buffer[1024], '\0');
  reader.ReadLine(line);
  EXPECT_EQ(line.view(), "after");
  EXPECT_TRUE(reader.AtEnd());
}

ssize_t FailingRead(int, void*, std::size_t) {
  errno = EIO;
  return -1;
}

TEST_F(LineReaderTest, ReadFailureThrowsForLinesButOnlyFailsTheLongRead) {
  Open("text\r\n");
  FileOps ops = PosixFileOps();
  ops.read = FailingRead;
  // Installed after Open, so that only the reads meet the fault.
  ScopedFileOps faulty(ops);
  LineReader reader(file_);
  char buffer[1025];
  EXPECT_FALSE(reader.ReadLongLine(buffer, 1024));
  Str255 line;
  EXPECT_THROW(reader.ReadLine(line), RuntimeError);
  EXPECT_THROW(reader.AtEnd(), RuntimeError);
}

using testing::ReadFailingAfterTheLimit;

// A read that fails in the middle of the file: the result forms give the lines before it,
// then the errno (the line it cut is lost), as the throwing forms throw it. Cut inside a line,
// right after a line's CR (its LF unread) and at the very start; for DOS and Unix files.
TEST_F(LineReaderTest, ReadFailureInTheMiddleEndsTheTryFormsAtTheLinesRead) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t readable;
    Lines before;
  };
  const std::string dos = "one\r\ntwo\r\nthree\r\nfour\r\n";
  const std::string unix_text = "one\ntwo\nthree\nfour\n";
  const std::vector<Case> cases = {
      {"dos, inside a line", dos, 12, {"one", "two"}},
      {"dos, after a CR", dos, 4, {}},
      {"dos, at the start", dos, 0, {}},
      {"unix, inside a line", unix_text, 10, {"one", "two"}},
      {"unix, at a line end", unix_text, 8, {"one", "two"}},
  };
  FileOps ops = PosixFileOps();
  ops.read = ReadFailingAfterTheLimit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool throwing : {false, true}) {
      Open(c.bytes);
      ScopedFileOps faulty(ops);
      testing::g_readable_bytes = c.readable;
      LineReader reader(file_);
      char scratch[Str255::kCapacity];
      Lines lines;
      int error = 0;
      if (throwing) {
        const RuntimeError e = testing::RuntimeErrorOf([&] {
          while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine(scratch));
        });
        EXPECT_EQ(e.number, EIO);
        EXPECT_EQ(e.place, "reading " + temp_.Full("in.txt"));
      } else {
        while (!reader.TryAtEnd(&error)) {
          const std::string_view line = reader.TryReadLine(scratch, &error);
          if (error != 0) {
            EXPECT_TRUE(line.empty());
            break;
          }
          lines.emplace_back(line);
        }
        EXPECT_EQ(error, EIO);
      }
      EXPECT_EQ(lines, c.before);
      file_.Close();
    }
  }
  // Without a failure the result forms read every line, with no errno.
  Open(dos);
  LineReader reader(file_);
  char scratch[Str255::kCapacity];
  Lines lines;
  int error = -1;
  while (!reader.TryAtEnd(&error)) lines.emplace_back(reader.TryReadLine(scratch, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(lines, (Lines{"one", "two", "three", "four"}));
}

}  // namespace
}  // namespace zelk

namespace zelk {
namespace {

TEST_F(LineReaderTest, CtrlZInALaterBufferEndsTheText) {
  // Lines before the Ctrl-Z in the second buffer are read; nothing after it.
  std::string input;
  Lines expected;
  // Runs well past one buffer, so the Ctrl-Z added below cannot be in the first.
  for (int i = 0; input.size() < InputFile::kBufferSize + 5000; ++i) {
    std::string line = "line " + std::to_string(i);
    input += line + "\r\n";
    expected.push_back(line);
  }
  input +=
      "cut\x1A"
      "after\r\nmore\r\n";
  expected.push_back("cut");
  Open(input);
  EXPECT_EQ(AllLines(), expected);
}

}  // namespace
}  // namespace zelk

namespace zelk {
namespace {

// Set by the test before it installs PieceRead, whose signature has no room for it. It must not be
// 0 then: a read of 0 bytes returns 0, which means end of file.
std::size_t g_read_piece = 0;

// Hands over at most g_read_piece bytes per read, as a pipe may.
ssize_t PieceRead(int fd, void* buffer, std::size_t count) {
  return ::read(fd, buffer, g_read_piece < count ? g_read_piece : count);
}

// Every line-end and encoding case, read whole and in pieces of 1 to 7 and 32 bytes (which
// split CR LF pairs, byte-order marks and UTF-8 sequences across reads).
TEST_F(LineReaderTest, LinuxFilesTableInPieces) {
  std::string e200;  // 200 é: 400 bytes, 200 characters
  for (int i = 0; i < 200; ++i) e200 += "\xC3\xA9";
  std::string e150;  // 150 é: a 300-byte UTF-8 line, all 150 characters kept
  for (int i = 0; i < 150; ++i) e150 += "\xC3\xA9";
  struct Case {
    const char* what;
    std::string input;
    Lines lines;
    // Characters replaced by a lookalike: ñ has its own byte (\xA4) and counts 0, while ń turned
    // into n counts 1, as does a dash turned into two hyphens. Replacements beyond the cut do not
    // count: after 254 letters only the first of three ø is kept, giving 1.
    std::uint64_t changed;
  } cases[] = {
      {"CR", "a\rb\r", {"a", "b"}, 0},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, 0},
      {"LF", "a\nb\n", {"a", "b"}, 0},
      {"LF with a CR before it", "a\nb\r\nc\r\n", {"a", "b", "c"}, 0},
      {"LF CR: the CR starts the next line", "a\n\rb\n", {"a", "\rb"}, 0},
      {"first line end LF: a lone CR later is data", "a\nb\rc\nd", {"a", "b\rc", "d"}, 0},
      {"first line end CR: a lone LF later is data", "a\rb\nc\rd", {"a", "b\nc", "d"}, 0},
      {"CR CR LF in a Unix file", "a\nb\r\r\n", {"a", "b\r"}, 0},
      {"a CR as the last byte of a Unix file", "a\nb\r", {"a", "b\r"}, 0},
      {"Ctrl-Z in a Unix file",
       "a\nb\x1A"
       "c\nd\n",
       {"a", "b"},
       0},
      {"Ctrl-Z after a CR in a Unix file", "a\nb\r\x1A\n", {"a", "b\r"}, 0},
      {"byte-order mark dropped",
       "\xEF\xBB\xBF"
       "a\nb\n",
       {"a", "b"},
       0},
      {"byte-order mark of a DOS file",
       "\xEF\xBB\xBF"
       "a\r\nb\r\n",
       {"a", "b"},
       0},
      {"only a byte-order mark", "\xEF\xBB\xBF", {}, 0},
      {"half a byte-order mark is text",
       "\xEF\xBB"
       "a\n",
       {"\xEF\xBB"
        "a"},
       0},
      {"UTF-8 in a Unix file",
       "Pe\xC3\xB1"
       "alver\nAl\xE2\x80\x94"
       "B\n",
       {"Pe\xA4"
        "alver",
        "Al--B"},
       1},
      {"UTF-8 in a DOS file", "Kami\xC5\x84ska\r\n", {"Kaminska"}, 1},
      {"a 300-byte UTF-8 line", e150 + "\n", {std::string(150, '\x82')}, 0},
      {"400 bytes of UTF-8 are 200 characters", e200 + "x\n", {std::string(200, '\x82') + "x"}, 0},
      {"a broken line stays bytes, cut at 255",
       e200 + "\xC3\n" + "ok\n",
       {e200.substr(0, 255), "ok"},
       0},
      {"PC text stays", "M\x81ller\n", {"M\x81ller"}, 0},
      {"the cut counts only what is kept",
       std::string(254, 'a') + "\xC3\xB8\xC3\xB8\xC3\xB8\n",
       {std::string(254, 'a') + "o"},
       1},
  };
  // 0 stands for whole reads, with the normal read operation left in place.
  for (std::size_t piece : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 32u}) {
    for (const Case& c : cases) {
      Open(c.input);
      g_read_piece = piece;
      FileOps ops = PosixFileOps();
      if (piece > 0) ops.read = PieceRead;
      ScopedFileOps pieces(ops);
      LineReader reader(file_);
      Lines lines;
      Str255 line;
      while (!reader.AtEnd()) {
        reader.ReadLine(line);
        lines.push_back(line.str());
      }
      EXPECT_EQ(lines, c.lines) << c.what << ", pieces of " << piece;
      EXPECT_EQ(reader.characters_changed(), c.changed) << c.what << ", pieces of " << piece;
      file_.Close();
    }
  }
}

TEST_F(LineReaderTest, LongLineReadFollowsTheSameRules) {
  std::string utf8_abstract;  // 1500 ü: 3000 bytes, of which 1024 characters are kept
  for (int i = 0; i < 1500; ++i) utf8_abstract += "\xC3\xBC";
  Open("\xEF\xBB\xBFTI  - t\nAB  - " + utf8_abstract + "\r\nnext\r\rlast");
  LineReader reader(file_);
  Str255 line;
  reader.ReadLine(line);
  EXPECT_EQ(line.str(), "TI  - t");
  EXPECT_EQ(reader.line_ends(), LineReader::LineEnds::kUnix);
  std::vector<char> buffer(1025, '#');
  ASSERT_TRUE(reader.ReadLongLine(buffer.data(), 1024));
  // The six characters of the tag count toward the 1024, which leaves room for 1018 ü, each a
  // single byte after conversion.
  EXPECT_EQ(std::string(buffer.data()), "AB  - " + std::string(1018, '\x81'));
  ASSERT_TRUE(reader.ReadLongLine(buffer.data(), 1024));
  EXPECT_EQ(std::string(buffer.data()), "next\r\rlast");  // CRs are data in a Unix file
  EXPECT_FALSE(reader.ReadLongLine(buffer.data(), 1024));
  EXPECT_EQ(reader.characters_changed(), 0u);
}

TEST_F(LineReaderTest, RestartDecidesAgainForTheNextFile) {
  // Built before any file is open, so Restart has to come after each Open and before the first
  // read.
  LineReader reader(file_);
  Str255 line;
  Open("a\nb\rc\n");
  reader.Restart();
  reader.ReadLine(line);
  reader.ReadLine(line);
  EXPECT_EQ(line.str(), "b\rc");
  file_.Close();
  Open(
      "\xEF\xBB\xBF"
      "a\rb\nc\r");
  reader.Restart();
  reader.ReadLine(line);
  EXPECT_EQ(line.str(), "a");
  reader.ReadLine(line);
  EXPECT_EQ(line.str(), "b\nc");
  // A lone CR as the first line end counts as kDos too, just as CR LF does.
  EXPECT_EQ(reader.line_ends(), LineReader::LineEnds::kDos);
}

}  // namespace
}  // namespace zelk
