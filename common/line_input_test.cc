/*
 * Drives con_read_line with keys queued beforehand and checks both the returned line and its echo
 * on the test screen. A queue has to finish with Enter or a break, since the read loop returns on
 * Enter alone and a break leaves it by exception.
 */
#include <gtest/gtest.h>

#include "common/console.h"
#include "common/program_exit.h"
#include "common/testing/console_test_scope.h"

namespace zelk {
namespace {

using testing::ConsoleTestScope;

struct LineCase {
  const char* name;
  std::vector<int> keys;  // ends with Enter
  std::string line;
};

TEST(LineInputTest, EditingKeys) {
  const LineCase cases[] = {
      {"plain", {'a', 'b', 'c', 13}, "abc"},
      {"backspace", {'a', 'b', 8, 'c', 13}, "ac"},
      {"ctrl-s", {'a', 'b', 19, 19, 19, 'x', 13}, "x"},
      {"esc erases line", {'a', 'b', 27, 'c', 13}, "c"},
      {"ctrl-a erases line", {'a', 'b', 1, 13}, ""},
      {"del erases line", {'a', 'b', 127, 'z', 13}, "z"},
      {"control chars ignored", {'a', 9, 26, 2, 'b', 13}, "ab"},
      {"extended keys ignored", {'a', 339, 331, 'b', 13}, "ab"},
      {"cp437 bytes typed", {0x82, 0xE1, 13}, "\x82\xE1"},
  };
  for (const LineCase& c : cases) {
    ConsoleTestScope scope;
    for (int k : c.keys) scope.term().PushKey(k);
    EXPECT_EQ(con_read_line(), c.line) << c.name;
    // The echo shows what the line holds, then a line break.
    EXPECT_EQ(scope.Row(1).substr(0, c.line.size()), c.line) << c.name;
    // Blank cells here show that erased characters left the screen as well as the line.
    EXPECT_EQ(scope.Row(1).substr(c.line.size(), 3), "   ") << c.name;
    EXPECT_EQ(con_where_x(), 1) << c.name;
    EXPECT_EQ(con_where_y(), 2) << c.name;
  }
}

TEST(LineInputTest, CtrlDAndCtrlFRetypeThePreviousLine) {
  ConsoleTestScope scope;
  scope.term().PushText("hello\r");
  EXPECT_EQ(con_read_line(), "hello");
  // Ctrl-D copies the previous line's character at the current length: X takes index 2, so the
  // next Ctrl-D gives index 3.
  scope.term().PushKeys({4, 4, 'X', 4, 13});  // he, X, then the 4th char of hello
  EXPECT_EQ(con_read_line(), "heXl");
  scope.term().PushKeys({'a', 6, 13});  // the rest of heXl after one character
  EXPECT_EQ(con_read_line(), "aeXl");
  // Five characters already exceed the four of "aeXl", so Ctrl-F and Ctrl-D add nothing.
  scope.term().PushKeys({'1', '2', '3', '4', '5', 6, 4, 13});  // nothing left to retype
  EXPECT_EQ(con_read_line(), "12345");
  EXPECT_EQ(scope.Text(1, 1, 4, 6), "hello \nheXl  \naeXl  \n12345 ");
}

TEST(LineInputTest, StopsAt126Characters) {
  ConsoleTestScope scope;
  // Keys 127 to 130 are dropped; the backspace then brings 126 down to 125, leaving room for the
  // Z.
  for (int i = 0; i < 130; ++i) scope.term().PushKey('a' + i % 26);
  scope.term().PushKey(8);
  scope.term().PushKey('Z');
  scope.term().PushKey(13);
  std::string line = con_read_line();
  ASSERT_EQ(line.size(), 126u);
  EXPECT_EQ(line.back(), 'Z');
  EXPECT_EQ(line.substr(0, 3), "abc");
}

TEST(LineInputTest, BackspaceAcrossAWrappedEcho) {
  ConsoleTestScope scope;
  con_set_area(1, 1, 5, 5);
  scope.term().PushText("abcdef");
  // With five columns the 'f' lands on row 2. The first backspace blanks it; the second steps back
  // to column 5 of row 1 and blanks the 'e', where X then goes.
  scope.term().PushKeys({8, 8, 'X', 13});
  EXPECT_EQ(con_read_line(), "abcdX");
  EXPECT_EQ(scope.Text(1, 1, 2, 5), "abcdX\n     ");
}

TEST(LineInputTest, BreakEndsTheRun) {
  ConsoleTestScope scope;
  scope.term().PushText("ab");
  scope.term().PushBreak();
  try {
    con_read_line();
    // Reached only if the read returns normally.
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 255);
  }
  EXPECT_EQ(scope.Text(1, 1, 2, 5), "ab^C \n     ");
}

}  // namespace
}  // namespace zelk
