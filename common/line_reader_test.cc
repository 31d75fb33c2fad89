#include "common/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/program_exit.h"

namespace zelk {
namespace {

class LineReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/line_reader_test.XXXXXX";
    char* dir = mkdtemp(templ);
    ASSERT_NE(dir, nullptr);
    dir_ = dir;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Opens a file holding `bytes`.
  void Open(const std::string& bytes) {
    std::string path = dir_ + "/in.txt";
    std::ofstream(path, std::ios::binary) << bytes;
    file_.Open(path);
  }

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

  std::string dir_;
  InputFile file_;
};

using Lines = std::vector<std::string>;

TEST_F(LineReaderTest, LineEndsTable) {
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
      {"a\r\n\nb\r\n", {"a", "\nb"}},       // only one LF belongs to the CR
      {"last", {"last"}},                   // no line end at the end of the file
      {"a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},  // Ctrl-Z ends the text mid-line
      {"a\r\n\x1A\r\nb", {"a"}},
      {"\x1A", {}},
      {"\x80\xE1\xFF\r\n", {"\x80\xE1\xFF"}},
      {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
  };
  for (const Case& c : cases) {
    Open(c.input);
    EXPECT_EQ(AllLines(), c.lines) << "input: " << c.input;
    file_.Close();
  }
}

TEST_F(LineReaderTest, LongLinesAreCutAt255AndTheRestSkipped) {
  std::string long_line(300, 'a');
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
  std::string pad(2 * k - (input.size() % k) - 1, 'z');
  input += pad + "\r\nend";
  expected.push_back(pad.substr(0, 255));
  expected.push_back("end");
  Open(input);
  EXPECT_EQ(AllLines(), expected);
}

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
    bool ok;
    std::string line;
    bool at_end_after;
  } cases[] = {
      {"abstract text\r\nnext", true, "abstract text", false},
      {"abstract text\rnext", true, "abstract text", false},
      {"\r\nnext", true, "", false},  // an empty line is a line
      {"no end", true, "no end", true},
      {"before\x1A" "after\r\n", true, "before", true},
      {"\x1A" "after\r\n", false, "", true},
      {"", false, "", true},
  };
  for (const Case& c : cases) {
    Open(c.input);
    LineReader reader(file_);
    char buffer[1025];
    bool ok = reader.ReadLongLine(buffer, 1024);
    EXPECT_EQ(ok, c.ok) << c.input;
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
  ScopedFileOps faulty(ops);
  LineReader reader(file_);
  char buffer[1025];
  EXPECT_FALSE(reader.ReadLongLine(buffer, 1024));
  Str255 line;
  EXPECT_THROW(reader.ReadLine(line), RuntimeError);
  EXPECT_THROW(reader.AtEnd(), RuntimeError);
}

}  // namespace
}  // namespace zelk

namespace zelk {
namespace {

TEST_F(LineReaderTest, CtrlZInALaterBufferEndsTheText) {
  // Lines before the Ctrl-Z in the second buffer are read; nothing after it.
  std::string input;
  Lines expected;
  for (int i = 0; input.size() < InputFile::kBufferSize + 5000; ++i) {
    std::string line = "line " + std::to_string(i);
    input += line + "\r\n";
    expected.push_back(line);
  }
  input += "cut\x1A" "after\r\nmore\r\n";
  expected.push_back("cut");
  Open(input);
  EXPECT_EQ(AllLines(), expected);
}

}  // namespace
}  // namespace zelk
