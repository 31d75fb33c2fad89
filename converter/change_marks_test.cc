/*
 * Checks ChangeMarks by giving the same random bits to it and to std::bitset, then comparing
 * counts, shifts and truncation bit by bit.
 */
#include "converter/change_marks.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstddef>
#include <random>

namespace zelk::converter {
namespace {

// Each operation against std::bitset<256>, over random marks and every shift.
TEST(ChangeMarksTest, BehavesAsABitsetOf256) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    ChangeMarks marks;
    std::bitset<256> expected;
    const int density = 1 + round % 9;  // from nearly full to sparse
    for (std::size_t i = 0; i < 256; ++i) {
      if (random() % static_cast<unsigned>(density) == 0) {
        marks.set(i);
        expected.set(i);
      }
    }
    ASSERT_EQ(marks.count(), expected.count());
    ASSERT_EQ(marks.any(), expected.any());
    // Runs past 256 so that shifts by the full width or more are covered; they must leave no bits.
    for (std::size_t n = 0; n <= 260; ++n) {
      const ChangeMarks left = marks << n, right = marks >> n, before = MarksBefore(marks, n);
      const std::bitset<256> want_left = expected << n, want_right = expected >> n;
      // Shifting left by 239 (256 - 17) keeps only the 17 bits from n on; from 250 just six can
      // remain.
      ASSERT_EQ(marks.CountFrom(n, 17), ((expected >> n) << 239).count()) << "from " << n;
      for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(left.test(i), want_left.test(i)) << "<< " << n << " bit " << i;
        ASSERT_EQ(right.test(i), want_right.test(i)) << ">> " << n << " bit " << i;
        ASSERT_EQ(before.test(i), i < n && expected.test(i)) << "before " << n << " bit " << i;
      }
    }
  }
  ChangeMarks a, b;
  // Bits 3 and 200 lie in the first and last words.
  a.set(3);
  b.set(200);
  a |= b;
  EXPECT_TRUE(a.test(3) && a.test(200));
  EXPECT_EQ(a.count(), 2u);
  a.reset();
  EXPECT_TRUE(a.none());
}

}  // namespace
}  // namespace zelk::converter
