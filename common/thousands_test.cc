/*
 * Checks the grouping around its edges: 999 against 1000, and negative numbers, where the sign
 * must not count as a digit.
 */
#include "common/thousands.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(WithThousandsTest, GroupsOfThree) {
  EXPECT_EQ(WithThousands(0), "0");
  EXPECT_EQ(WithThousands(999), "999");
  EXPECT_EQ(WithThousands(1000), "1,000");
  EXPECT_EQ(WithThousands(1234567), "1,234,567");
  EXPECT_EQ(WithThousands(-1240), "-1,240");
  EXPECT_EQ(WithThousands(-124), "-124");
}

}  // namespace
}  // namespace zelk
