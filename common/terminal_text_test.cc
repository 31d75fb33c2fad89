#include "common/terminal_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace zelk {
namespace {

TEST(TerminalTextTest, EscapesWhatATerminalWouldObey) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"DB.DAT", "DB.DAT"},
      {"..\\DEMO.DAT", "..\\DEMO.DAT"},
      {"m\xC3\xBCller.ZEX", "m\xC3\xBCller.ZEX"},           // ü stays
      {"\xE4\xB8\xAD.txt", "\xE4\xB8\xAD.txt"},             // a CJK letter stays
      {"\x1B]0;owned\x07x", "\\e]0;owned\\ax"},             // window title
      {"\x1B[2J", "\\e[2J"},                                // clear screen
      {"a\nzelkload: forged", "a\\nzelkload: forged"},      // a second message line
      {std::string("a\0b", 3), "a\\000b"},                  // NUL
      {"\t\r\b\v\f\x01\x7F", "\\t\\r\\b\\v\\f\\001\\177"},  // other C0 and DEL
      {"\xC2\x9B"
       "2J",
       "\\302\\2332J"},                              // C1 CSI in UTF-8
      {"\xC2\xA0", "\xC2\xA0"},                      // no-break space is not C1
      {"\x81ller", "\\201ller"},                     // a PC-set byte alone
      {"\xC3", "\\303"},                             // cut sequence at the end
      {"\xC0\xAF", "\\300\\257"},                    // overlong form
      {"\xED\xA0\x80", "\\355\\240\\200"},           // surrogate
      {"\xF4\x90\x80\x80", "\\364\\220\\200\\200"},  // above U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},      // four-byte form stays
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeControls(c.in), c.out) << c.out;
}

TEST(TerminalTextTest, OnlyATerminalGetsTheEscapedForm) {
  const std::string name = "x\x1B[2Jy";
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  EXPECT_EQ(TextForDescriptor(name, pipe_ends[1]), name);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  EXPECT_EQ(TextForDescriptor(name, slave), "x\\e[2Jy");
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace zelk
