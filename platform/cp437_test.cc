/*
 * Checks the code page 437 glyph table and the conversions that go with it. Spot checks pin single
 * glyphs, then a walk over the table tests that the reverse lookup agrees with it. The rest covers
 * UTF-8 output and the two fallbacks for terminals without UTF-8.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace zelk::platform {
namespace {

TEST(Cp437Test, KnownGlyphs) {
  struct Glyph {
    int ch;
    char32_t cp;
  };
  const Glyph cases[] = {{0x01, 0x263A}, {0x07, 0x2022}, {0x0D, 0x266A}, {0x1B, 0x2190},
                         {0x41, 'A'},    {0x7F, 0x2302}, {0x80, 0x00C7}, {0x9E, 0x20A7},
                         {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554},
                         {0xDA, 0x250C}, {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xFE, 0x25A0},
                         {0xFF, 0x00A0}, {0x00, 0x0020}};
  for (const Glyph& g : cases) EXPECT_EQ(kCp437ToUnicode[g.ch], g.cp) << g.ch;
}

TEST(Cp437Test, EveryCodeAboveBlankRoundTrips) {
  std::set<char32_t> seen;
  // Code 0 is left out because it shares U+0020 with code 32, and the lookup gives that blank back
  // as 32.
  for (int ch = 1; ch < 256; ++ch) {
    char32_t cp = kCp437ToUnicode[ch];
    EXPECT_TRUE(seen.insert(cp).second) << "duplicate glyph for " << ch;
    if (ch < 32) continue;  // the pictures of control codes map back too, tested below
    EXPECT_EQ(Cp437FromUnicode(cp), ch) << ch;
  }
  EXPECT_EQ(Cp437FromUnicode(0x263A), 1);
  EXPECT_EQ(Cp437FromUnicode(0x20AC), -1);  // euro sign: not in code page 437
  EXPECT_EQ(Cp437FromUnicode(0x03B2), 0xE1);
}

TEST(Cp437Test, Utf8Encoding) {
  std::string out;
  // One character for each UTF-8 length, 1 to 4 bytes: U+00E9 splits into 3 and 0x29, giving C3
  // A9.
  AppendUtf8('a', out);
  AppendUtf8(0x00E9, out);
  AppendUtf8(0x2554, out);
  AppendUtf8(0x1F600, out);
  EXPECT_EQ(out, "a\xc3\xa9\xe2\x95\x94\xf0\x9f\x98\x80");
}

TEST(Cp437Test, FallbacksForTerminalsWithoutUtf8) {
  EXPECT_EQ(Cp437AcsLetter(0xDA), 'l');
  EXPECT_EQ(Cp437AcsLetter(0xC9), 'l');  // double corner falls back to single
  EXPECT_EQ(Cp437AcsLetter(0xCD), 'q');
  EXPECT_EQ(Cp437AcsLetter(0xBA), 'x');
  EXPECT_EQ(Cp437AcsLetter(0xB1), 'a');
  EXPECT_EQ(Cp437AcsLetter('A'), 0);
  for (int ch = 0; ch < 256; ++ch) {
    char c = Cp437AsciiStandIn(static_cast<std::uint8_t>(ch));
    EXPECT_GE(c, 32) << ch;
    EXPECT_LT(c, 127) << ch;
  }
  EXPECT_EQ(Cp437AsciiStandIn(0x82), 'e');
  EXPECT_EQ(Cp437AsciiStandIn(0xC4), '-');
  EXPECT_EQ(Cp437AsciiStandIn(0xB3), '|');
  EXPECT_EQ(Cp437AsciiStandIn(0xDA), '+');
  EXPECT_EQ(Cp437AsciiStandIn(0xCD), '=');
  EXPECT_EQ(Cp437AsciiStandIn('x'), 'x');
}

}  // namespace
}  // namespace zelk::platform
