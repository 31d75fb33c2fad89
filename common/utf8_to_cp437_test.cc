#include "common/utf8_to_cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk {
namespace {

struct CharCase {
  const char* utf8;
  std::string cp437;
  bool replaced;
};

TEST(Utf8ToCp437Test, EachCharacterByTheFirstStepThatHoldsIt) {
  const CharCase cases[] = {
      // 1. ASCII.
      {"A", "A", false},
      // 2. Code page 437's own upper half.
      {"\xC3\xA9", "\x82", false},      // é 130
      {"\xC3\xBC", "\x81", false},      // ü 129
      {"\xC3\xB1", "\xA4", false},      // ñ 164
      {"\xE2\x89\xA4", "\xF3", false},  // ≤ 243
      {"\xCF\x83", "\xE5", false},      // σ 229
      {"\xC2\xB5", "\xE6", false},      // µ 230
      {"\xC2\xA0", "\xFF", false},      // no-break space 255
      {"\xC3\x9F", "\xE1", false},      // ß 225
      // 3. The table.
      {"\xE2\x80\x90", "-", true},   // hyphen
      {"\xE2\x80\x93", "-", true},   // en dash
      {"\xE2\x88\x92", "-", true},   // minus
      {"\xE2\x80\x94", "--", true},  // em dash
      {"\xE2\x80\x95", "--", true},  // horizontal bar
      {"\xE2\x80\x99", "'", true},   // right single quote
      {"\xE2\x80\xB2", "'", true},   // prime
      {"\xE2\x80\x9C", "\"", true},  // left double quote
      {"\xE2\x80\xB3", "\"", true},  // double prime
      {"\xE2\x80\x8B", "", true},    // zero-width space
      {"\xEF\xBB\xBF", "", true},    // a byte-order mark inside a line
      {"\xC2\xA9", "(c)", true},
      {"\xC2\xAE", "(R)", true},
      {"\xE2\x88\xBC", "~", true},
      {"\xCB\x9C", "~", true},
      {"\xE2\x80\xA2", "*", true},
      {"\xC3\x97", "x", true},
      {"\xE2\x81\x84", "/", true},
      {"\xC3\xB8", "o", true},   // ø
      {"\xC3\x98", "O", true},   // Ø
      {"\xC5\x82", "l", true},   // ł
      {"\xC5\x81", "L", true},   // Ł
      {"\xC4\x91", "d", true},   // đ
      {"\xC4\x90", "D", true},   // Đ
      {"\xC4\xB1", "i", true},   // ı
      {"\xC3\xB0", "d", true},   // ð
      {"\xC3\x90", "D", true},   // Ð
      {"\xC3\xBE", "th", true},  // þ
      {"\xC3\x9E", "Th", true},  // Þ
      {"\xC5\x93", "oe", true},  // œ
      {"\xC5\x92", "OE", true},  // Œ
      // 4. The decomposition without its marks.
      {"\xC3\xA3", "a", true},       // ã
      {"\xC4\x8C", "C", true},       // Č
      {"\xC3\x81", "A", true},       // Á (no Á in code page 437)
      {"\xC5\x91", "o", true},       // ő
      {"\xE2\x80\x89", " ", true},   // thin space
      {"\xE2\x80\xAF", " ", true},   // narrow no-break space
      {"\xEF\xAC\x81", "fi", true},  // ﬁ
      {"\xE2\x91\xA0", "1", true},   // ①
      {"\xE1\xBA\xBF", "e", true},   // ế: both marks go, not only the acute
      // 5. Nothing fits.
      {"\xE4\xB8\xAD", "?", true},      // 中
      {"\xF0\x9F\x98\x80", "?", true},  // an emoji
      {"\xCC\x81", "?", true},          // a lone combining acute: its decomposition is empty
      {"\xCE\xB2", "?", true},          // β: the standard table has no beta
  };
  for (const CharCase& c : cases) {
    std::uint32_t replaced = 99;
    EXPECT_EQ(Cp437FromUtf8(c.utf8, &replaced), c.cp437) << c.utf8;
    EXPECT_EQ(replaced, c.replaced ? 1u : 0u) << c.utf8;
  }
}

TEST(Utf8ToCp437Test, OnlyWellFormedTextIsConverted) {
  const struct {
    const char* what;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"lone lead byte C3", "Pe\xC3", false},
      {"lead byte before ASCII", "Pe\xC3x", false},
      {"overlong C0 AF", "a\xC0\xAF", false},
      {"overlong E0 80 AF", "a\xE0\x80\xAF", false},
      {"surrogate ED A0 80", "a\xED\xA0\x80", false},
      {"above U+10FFFF: F4 90 80 80", "a\xF4\x90\x80\x80", false},
      {"F5 never leads", "a\xF5\x80\x80\x80", false},
      {"a continuation byte alone", "a\x80", false},
      {"PC text", "M\x81ller J\x94rg", false},
      {"largest code point F4 8F BF BF", "a\xF4\x8F\xBF\xBF", true},
      {"last before the surrogates ED 9F BF", "a\xED\x9F\xBF", true},
      {"smallest three-byte E0 A0 80", "a\xE0\xA0\x80", true},
      {"smallest four-byte F0 90 80 80", "a\xF0\x90\x80\x80", true},
  };
  for (const auto& c : cases) {
    std::string out = Cp437FromUtf8(c.bytes);
    if (c.utf8) {
      EXPECT_EQ(out, "a?") << c.what;
    } else {
      EXPECT_EQ(out, c.bytes) << c.what;  // taken byte for byte
    }
  }
  // One bad byte anywhere keeps the whole text as it is.
  EXPECT_EQ(Cp437FromUtf8("\xC3\xA9t\xC3\xA9 \xC3"), "\xC3\xA9t\xC3\xA9 \xC3");
}

TEST(Utf8ToCp437Test, PiecesAndTheCutApplyToTheConvertedText) {
  // 200 é (400 bytes) give 200 characters; a cut at 255 keeps them all.
  std::string line;
  for (int i = 0; i < 200; ++i) line += "\xC3\xA9";
  line += "\xE2\x80\x94 tail";
  char out[255];
  for (std::size_t piece : {1u, 2u, 3u, 7u, 32u, 1000u}) {
    Utf8ToCp437 converter;
    converter.Start(out, sizeof out);
    for (std::size_t at = 0; at < line.size(); at += piece) {
      converter.Feed(line.data() + at, std::min(piece, line.size() - at));
    }
    ASSERT_TRUE(converter.WellFormed()) << piece;
    std::string got(out, converter.size());
    EXPECT_EQ(got, std::string(200, '\x82') + "-- tail") << piece;
    EXPECT_EQ(converter.replaced(), 1u) << piece;
  }
  // Past the cut: nothing more is kept, characters there are not counted, and the check
  // still runs to the end.
  std::string longer = std::string(254, 'a') + "\xE2\x80\x94\xE2\x80\x94" + "\xC3";
  Utf8ToCp437 converter;
  converter.Start(out, sizeof out);
  converter.Feed(longer.data(), longer.size());
  EXPECT_FALSE(converter.WellFormed());
  converter.Start(out, sizeof out);
  converter.Feed(longer.data(), longer.size() - 1);
  EXPECT_TRUE(converter.WellFormed());
  EXPECT_EQ(std::string(out, converter.size()), std::string(254, 'a') + "-");
  EXPECT_EQ(converter.replaced(), 1u);
}

TEST(Utf8ToCp437Test, NamesAsTheScreensShowThem) {
  std::uint32_t replaced = 0;
  EXPECT_EQ(Cp437FromUtf8("M\xC3\xBCller \xC3\xB1 \xE4\xB8\xAD.txt", &replaced),
            "M\x81ller \xA4 ?.txt");
  EXPECT_EQ(replaced, 1u);
  EXPECT_EQ(Cp437FromUtf8("/home/me/PubMed-set.txt"), "/home/me/PubMed-set.txt");
  EXPECT_EQ(Cp437FromUtf8("caf\x82.ZEX"), "caf\x82.ZEX");  // a PC name stays
}

TEST(Utf8ToCp437Test, FindHighByteLooksAtEveryPosition) {
  std::string text(100, 'a');
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string t = text;
    t[at] = '\x80';
    EXPECT_EQ(FindHighByte(t.data(), t.data() + t.size()) - t.data(),
              static_cast<std::ptrdiff_t>(at));
  }
  EXPECT_EQ(FindHighByte(text.data(), text.data() + text.size()), text.data() + text.size());
}

}  // namespace
}  // namespace zelk
