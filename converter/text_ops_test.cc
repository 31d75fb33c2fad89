#include "converter/text_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk::converter {
namespace {

TEST(WrapTextTest, Table) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string line;
    std::string rest;
  } cases[] = {
      {"short", 10, "short", ""},
      {"exactly10!", 10, "exactly10!", ""},
      {"aaaa bbbbb ccc", 10, "aaaa bbbbb", "ccc"},       // the word ends at the width
      {"aaaa bbbbbb ccc", 10, "aaaa", "bbbbbb ccc"},     // the word runs past the width
      {"aaaaaaaaa  bbb", 10, "aaaaaaaaa", "bbb"},        // a blank at the width
      {"aaaa        b", 10, "aaaa", "b"},                // a run of blanks over the width
      {"abcdefghijklmno", 10, "abcdefghij", "klmno"},    // no blank: cut hard
      {"   abcdefghijklm", 10, "", "abcdefghijklm"},     // blanks, then a long word
      {"aaaaaaaaaa   ", 10, "aaaaaaaaaa", ""},           // only blanks follow
      {"ab cdefghijklmnop qr", 10, "ab", "cdefghijklmnop qr"},
      {" abc defghijkl", 10, " abc", "defghijkl"},       // a leading blank stays in the line
      {std::string(100, 'x'), 70, std::string(70, 'x'), std::string(30, 'x')},
      {std::string(69, 'w') + "z more", 70, std::string(69, 'w') + "z", "more"},
      {std::string(65, 'w') + " abcdefgh ij", 70, std::string(65, 'w'), "abcdefgh ij"},
      {"\xE1\xE1\xE1 \x82\x82\x82\x82\x82\x82\x82", 8, "\xE1\xE1\xE1", "\x82\x82\x82\x82\x82\x82\x82"},
  };
  for (const Case& c : cases) {
    Str255 line("old line");
    Str255 rest("old rest");
    WrapText(c.text, c.width, line, rest);
    EXPECT_EQ(line.str(), c.line) << "text [" << c.text << "] width " << c.width;
    EXPECT_EQ(rest.str(), c.rest) << "text [" << c.text << "] width " << c.width;
  }
}

TEST(WrapTextTest, TheRestMayBeTheWrappedText) {
  Str255 carry("first second third");
  Str255 line;
  WrapText(carry, 12, line, carry);
  EXPECT_EQ(line.view(), "first second");
  EXPECT_EQ(carry.view(), "third");
  Str255 same("one two three");
  WrapText(same, 5, same, carry);
  EXPECT_EQ(same.view(), "one");
  EXPECT_EQ(carry.view(), "two three");
}

TEST(ReplaceAllTest, Table) {
  struct Case {
    std::string text, pattern, replacement, result;
  } cases[] = {
      {"a   b    c", "  ", " ", "a b c"},
      {"Vol 3 Vol 4", "Vol ", "v", "v3 v4"},
      {"Name  Date: Spring", "  Date:", "", "Name Spring"},
      {"aab", "ab", "b", "b"},  // the search starts again from the front
      {"no match", "xyz", "q", "no match"},
      {"Strategic planning; Case studies", "; ", "|", "Strategic planning|Case studies"},
      {"a b c", " ", "-", "a-b-c"},
      {"", "  ", " ", ""},
      {"x x", "x", "yy", "yy yy"},
      {std::string(200, 'x'), "x", "yy", std::string(255, 'y')},  // cut at 255 as it grows
      {"a-a", "a", "ab", "ab-ab"},  // the replacement holds the pattern: one pass
  };
  for (const Case& c : cases) {
    Str255 text(c.text);
    ReplaceAll(text, c.pattern, c.replacement);
    EXPECT_EQ(text.str(), c.result) << "[" << c.text << "] " << c.pattern;
  }
}

TEST(TitleCaseTest, Table) {
  struct Case {
    std::string text, result;
  } cases[] = {
      {"THE 3RD (REVISED) EDITION", "The 3Rd (Revised) Edition"},
      {"journal of applied psychology", "Journal Of Applied Psychology"},
      {"  two  blanks", "  Two  Blanks"},
      {"o'neil mc-donald", "O'neil Mc-donald"},
      {"\x81" "BER ALLES", "\x81" "Ber Alles"},  // bytes above 7F neither change nor start words
      {"\x8E" "X", "\x8E" "X"},
      {"1991;VOL 3", "1991;Vol 3"},  // the first letter, digits before it or not
      {"", ""},
  };
  for (const Case& c : cases) {
    Str255 text(c.text);
    TitleCase(text);
    EXPECT_EQ(text.str(), c.result) << c.text;
  }
}

TEST(TrimLeftTest, RemovesCodesZeroTo32Only) {
  EXPECT_EQ(TrimLeft(std::string_view("\x01\x1F \t\r x y ", 10)), "x y ");
  EXPECT_EQ(TrimLeft(std::string_view("\0\0a", 3)), "a");
  EXPECT_EQ(TrimLeft("\xFF" "a"), "\xFF" "a");
  EXPECT_EQ(TrimLeft("   "), "");
  EXPECT_EQ(TrimLeft(""), "");
}

TEST(ByteOpsTest, ReplaceAndRemove) {
  Str255 text("a-b;c*-;");
  ReplaceByte(text, '-', ' ');
  EXPECT_EQ(text.view(), "a b;c* ;");
  RemoveByte(text, ';');
  EXPECT_EQ(text.view(), "a bc* ");
  RemoveByte(text, '*');
  EXPECT_EQ(text.view(), "a bc ");
  EXPECT_EQ(From("AU: Smith", 4), " Smith");
  EXPECT_EQ(From("AU", 4), "");
  EXPECT_EQ(From("AU:", 4), "");
}

}  // namespace
}  // namespace zelk::converter
