#include "converter/text_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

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
      {"aaaa bbbbb ccc", 10, "aaaa bbbbb", "ccc"},     // the word ends at the width
      {"aaaa bbbbbb ccc", 10, "aaaa", "bbbbbb ccc"},   // the word runs past the width
      {"aaaaaaaaa  bbb", 10, "aaaaaaaaa", "bbb"},      // a blank at the width
      {"aaaa        b", 10, "aaaa", "b"},              // a run of blanks over the width
      {"abcdefghijklmno", 10, "abcdefghij", "klmno"},  // no blank: cut hard
      {"   abcdefghijklm", 10, "", "abcdefghijklm"},   // blanks, then a long word
      {"aaaaaaaaaa   ", 10, "aaaaaaaaaa", ""},         // only blanks follow
      {"ab cdefghijklmnop qr", 10, "ab", "cdefghijklmnop qr"},
      {" abc defghijkl", 10, " abc", "defghijkl"},  // a leading blank stays in the line
      {std::string(100, 'x'), 70, std::string(70, 'x'), std::string(30, 'x')},
      {std::string(69, 'w') + "z more", 70, std::string(69, 'w') + "z", "more"},
      {std::string(65, 'w') + " abcdefgh ij", 70, std::string(65, 'w'), "abcdefgh ij"},
      {"\xE1\xE1\xE1 \x82\x82\x82\x82\x82\x82\x82", 8, "\xE1\xE1\xE1",
       "\x82\x82\x82\x82\x82\x82\x82"},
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
      {"\x81"
       "BER ALLES",
       "\x81"
       "Ber Alles"},  // bytes above 7F neither change nor start words
      {"\x8E"
       "X",
       "\x8E"
       "X"},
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
  EXPECT_EQ(TrimLeft("\xFF"
                     "a"),
            "\xFF"
            "a");
  EXPECT_EQ(TrimLeft("   "), "");
  EXPECT_EQ(TrimLeft(""), "");
}

// The pattern search takes sixteen positions at a time, with a last block that overlaps the
// one before: a pattern must be found at every position of texts of every length, and a near
// miss (the same first, middle and last bytes) must not count.
TEST(ReplaceAllTest, FindsThePatternAtEveryPositionOfEveryLength) {
  const std::string patterns[] = {"  Iss: ", " pp: ", "Vol: ", "; ", "  ", "  Date:", "x"};
  for (const std::string& pattern : patterns) {
    std::string near_miss = pattern;
    if (near_miss.size() >= 4) near_miss[1] = '#';
    for (std::size_t length = pattern.size(); length <= 90; ++length) {
      for (std::size_t at = 0; at + pattern.size() <= length; ++at) {
        std::string text(length, 'o');
        text.replace(at, pattern.size(), pattern);
        std::string expected = text;
        expected.replace(at, pattern.size(), "[]");
        if (near_miss != pattern && at >= near_miss.size()) {
          text.replace(0, near_miss.size(), near_miss);
          expected.replace(0, near_miss.size(), near_miss);
        }
        Str255 replaced(text);
        ReplaceAll(replaced, pattern, "[]");
        ASSERT_EQ(replaced.str(), expected) << "[" << pattern << "] at " << at << " of " << length;
      }
    }
  }
}

TEST(ReplaceAllTest, AReplacementHoldingThePatternIsOnePassOverALongText) {
  std::string text, expected;
  for (int i = 0; i < 40; ++i) {
    text += "a-";
    expected += "ab-";
  }
  Str255 replaced(text);
  ReplaceAll(replaced, "a", "ab");
  EXPECT_EQ(replaced.str(), expected);
}

TEST(AppendBlankRunsShortenedTest, GivesWhatReplaceAllGives) {
  const std::string texts[] = {"",
                               "one",
                               "  leading",
                               "trailing   ",
                               "a  b   c    d",
                               " ",
                               "  ",
                               std::string(40, ' ') + "x" + std::string(40, ' '),
                               "words  of  a  longer  abstract  line  that  runs  past  sixteen"};
  for (const std::string& text : texts) {
    Str255 expected(text);
    ReplaceAll(expected, "  ", " ");
    Str255 appended;
    AppendBlankRunsShortened(appended, text);
    EXPECT_EQ(appended.str(), expected.str()) << "[" << text << "]";
  }
  Str255 joined(std::string(250, 'j'));
  AppendBlankRunsShortened(joined, "a  b  c");
  EXPECT_EQ(joined.str(), std::string(250, 'j') + "a b c");
  AppendBlankRunsShortened(joined, "more");
  EXPECT_EQ(joined.size(), 255u);  // cut at 255
}

TEST(FindLabelsTest, EveryLabelAnywhereInTheLine) {
  constexpr std::array<Label, 5> kLabels = {Label("Authors:  "), Label("AU:"), Label("DTN:"),
                                            Label("TN:"), Label("Title:   ")};
  struct Case {
    std::string line;
    std::vector<std::size_t> found;
  } cases[] = {
      {"", {}},
      {"AU: Smith", {1}},
      {"Authors:  Smith,J", {0}},
      {"x AU: and DTN: 5", {1, 2, 3}},  // DTN: holds TN:, both at one colon
      {"Title:  two blanks only", {}},  // one blank short of the label
      {"ends with AU:", {1}},
      {"ends with Authors: ", {}},  // the label runs past the line's end
      {": AU : A U: no label", {}},
      {std::string(40, 'z') + "Title:   " + std::string(40, 'z') + "AU:", {1, 4}},
  };
  for (const Case& c : cases) {
    const LabelsFound found = FindLabels(c.line, kLabels);
    for (std::size_t k = 0; k < kLabels.size(); ++k) {
      const bool expected = std::find(c.found.begin(), c.found.end(), k) != c.found.end();
      EXPECT_EQ(found.Has(k), expected) << "[" << c.line << "] label " << kLabels[k].text;
    }
  }
  // Every position of lines of every length, across the blocks the search takes.
  for (std::size_t length = 3; length <= 70; ++length) {
    for (std::size_t at = 0; at + 3 <= length; ++at) {
      std::string line(length, 'o');
      line.replace(at, 3, "AU:");
      const LabelsFound found = FindLabels(line, kLabels);
      ASSERT_TRUE(found.Has(1)) << at << " of " << length;
      ASSERT_FALSE(found.Has(2) || found.Has(0)) << at << " of " << length;
    }
  }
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
