/*
 * Checks the separator search and spot-checks the capacities and order of the field table.
 */
#include "common/zex_format.h"

#include <gtest/gtest.h>

namespace zelk::zex {
namespace {

TEST(ZexFormatTest, SeparatorAnywhereInTheLine) {
  EXPECT_TRUE(IsSeparator("**"));
  EXPECT_TRUE(IsSeparator("N1: a ** b"));
  // Two asterisks are present but not side by side, so the search finds nothing.
  EXPECT_FALSE(IsSeparator("N1: a * b *"));
}

TEST(ZexFormatTest, CapacitiesAndWriteOrder) {
  EXPECT_EQ(Info(kCL).capacity, 40u);
  EXPECT_EQ(Info(kSU).capacity, 30u);
  EXPECT_EQ(Info(kDE).capacity, 60u);
  EXPECT_EQ(Info(kT3).capacity, 70u);
  EXPECT_EQ(kFields[8].label, "SU: ");
  EXPECT_EQ(kFields[9].label, "DE: ");
}

}  // namespace
}  // namespace zelk::zex
