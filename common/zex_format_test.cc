#include "common/zex_format.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace zelk::zex {
namespace {

TEST(ZexFormatTest, SeparatorAnywhereInTheLine) {
  EXPECT_TRUE(IsSeparator("**"));
  EXPECT_TRUE(IsSeparator("N1: a ** b"));
  // Two asterisks are present but not side by side, so the search finds nothing.
  EXPECT_FALSE(IsSeparator("N1: a * b *"));
}

// Info(f) looks a field up by its place in the table, so the rows must stand in the order of
// the enum; the writer and the loader both rely on every label being a distinct four-byte
// "XX: " that a field line starts with, and on every capacity fitting a line after its label.
TEST(ZexFormatTest, EveryFieldFindsItsOwnRow) {
  std::set<std::string_view> labels;
  for (int i = 0; i < kFieldCount; ++i) {
    const Field field = static_cast<Field>(i);
    const FieldInfo& info = Info(field);
    EXPECT_EQ(info.field, field) << "row " << i;
    EXPECT_EQ(info.label.size(), kLabelLength) << info.label;
    EXPECT_EQ(info.label.substr(2), ": ") << info.label;
    EXPECT_FALSE(IsSeparator(info.label)) << info.label;
    EXPECT_GT(info.capacity, 0u) << info.label;
    EXPECT_LE(kLabelLength + info.capacity, kMaxLineLength) << info.label;
    EXPECT_TRUE(labels.insert(info.label).second) << "label twice: " << info.label;
  }
}

}  // namespace
}  // namespace zelk::zex
