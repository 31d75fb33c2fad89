#include "common/name_case.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(NameCaseTest, ComparesNamesIgnoringAsciiCase) {
  EXPECT_TRUE(EqualsIgnoringCase("Notes.TXT", "notes.txt"));
  EXPECT_FALSE(EqualsIgnoringCase("notes.txt", "notes.tx"));
  EXPECT_FALSE(EqualsIgnoringCase("\x81", "\x9A"));  // only a to z fold
}

TEST(NameCaseTest, OrdersNamesIgnoringAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"notes", "NOTES", 0},
      {"Alpha", "beta", -1},
      {"beta", "ALPHA", 1},
      {"note", "NOTES", -1},
      {"NOTES", "note", 1},
      {"", "", 0},
      // '_' (5F) sorts before 'a' (61), though after 'A' (41).
      {"_x", "ax", -1},
      // Bytes above 7F compare as they are.
      {"\x9A", "\x81", 1},
  };
  for (const Case& c : cases) {
    const int order = CompareIgnoringCase(c.a, c.b);
    EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace zelk
