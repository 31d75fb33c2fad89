/*
 * Pins down how ShortString cuts text at its capacity, keeps raw bytes and copes with a source
 * inside its own storage.
 */
#include "common/short_string.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk {
namespace {

TEST(ShortStringTest, AssignAndAppendCutAtCapacity) {
  ShortString<5> s("abcdefgh");
  EXPECT_EQ(s.view(), "abcde");
  s = "xy";
  s += "1234";
  EXPECT_EQ(s.view(), "xy123");
  s.push_back('z');
  EXPECT_EQ(s.size(), 5u);

  // The cut to 255 comes before the length is narrowed to one byte; narrowing 300 first would
  // leave 44.
  Str255 big(std::string(300, 'q'));
  EXPECT_EQ(big.size(), 255u);
  big.append("more");
  EXPECT_EQ(big.size(), 255u);
}

TEST(ShortStringTest, KeepsEightBitBytesAndZeros) {
  // The explicit count is needed: the first byte is zero, so a plain C string would end up empty.
  const std::string bytes("\x00\xB1\xFF\x1A", 4);
  ShortString<10> s(bytes);
  EXPECT_EQ(s.size(), 4u);
  EXPECT_EQ(s.at1(2), 0xB1);
  EXPECT_EQ(s.at1(3), 0xFF);
  EXPECT_EQ(s.view(), bytes);
}

TEST(ShortStringTest, SelfOverlappingAssignMovesBytes) {
  Str255 s("....hello");
  // Source bytes 4 to 8 and target bytes 0 to 4 share byte 4, hence the memmove in assign.
  s = s.view().substr(4);
  EXPECT_EQ(s.view(), "hello");
}

TEST(ShortStringTest, AppendsItsOwnBytes) {
  Str255 s("abc");
  s += s.view();
  EXPECT_EQ(s.view(), "abcabc");
  s.append(s.view().substr(1, 2));
  EXPECT_EQ(s.view(), "abcabcbc");
  ShortString<5> small("xyz");
  // Two places are free after "xyz", so just "xy" is added.
  small += small;
  EXPECT_EQ(small.view(), "xyzxy");  // cut at the capacity
}

TEST(ShortStringTest, ConvertsBetweenCapacities) {
  Str255 long_text("0123456789");
  ShortString<4> short_text = long_text;
  EXPECT_EQ(short_text.view(), "0123");
  short_text.truncate(2);
  EXPECT_EQ(short_text.view(), "01");
  short_text.truncate(9);
  EXPECT_EQ(short_text.view(), "01");
}

}  // namespace
}  // namespace zelk
