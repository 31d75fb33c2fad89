#include "common/zex_format.h"

#include <gtest/gtest.h>

namespace zelk::zex {
namespace {

TEST(ZexFormatTest, LabelNeedsAllFourBytesAtColumnOne) {
  struct Case {
    const char* line;
    int field;
  } cases[] = {
      {"A1: Smith", kA1}, {"N6: x", kN6},   {"SU: ", kSU},       {"CL: abc", kCL},
      {"A1:Smith", -1},   {"a1: Smith", -1}, {" A1: Smith", -1}, {"A1", -1},
      {"ZZ: text", -1},   {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelAt(c.line), c.field) << c.line;
}

TEST(ZexFormatTest, SeparatorAnywhereInTheLine) {
  EXPECT_TRUE(IsSeparator("**"));
  EXPECT_TRUE(IsSeparator("N1: a ** b"));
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
