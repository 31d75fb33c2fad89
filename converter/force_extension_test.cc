/*
 * Checks ForceExtension against a table of names, then at the length limit of its result.
 */
#include "converter/force_extension.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk::converter {
namespace {

TEST(ForceExtensionTest, ReplacesOrAddsTheExtension) {
  struct Case {
    const char* name;
    const char* extension;
    const char* result;
  };
  // Only a dot in the last path part starts an extension: "a.b.c" loses ".c", while "dir.v2/out"
  // keeps its directory whole.
  const Case cases[] = {
      {"notes.txt", "ZEX", "notes.ZEX"},
      {"notes.", "ZEX", "notes.ZEX"},
      {"notes", "ZEX", "notes.ZEX"},
      {"report", "ZEX", "report.ZEX"},
      {"a.b.c", "ZEX", "a.b.ZEX"},
      {"a.b\\c", "ZEX", "a.b\\c.ZEX"},
      {"../out", "ZEX", "../out.ZEX"},
      {"dir.v2/out", "ZEX", "dir.v2/out.ZEX"},
      {"dir/out.txt", "ZEX", "dir/out.ZEX"},
      {".", "ZEX", ".ZEX"},
      {"", "ZEX", ""},
      {"x", "ABCDEF", "x.ABCD"},  // at most 4 characters of extension
      {"x.y", "", "x."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ForceExtension(c.name, c.extension).str(), c.result) << c.name;
  }
}

TEST(ForceExtensionTest, ResultIsCutAt255) {
  // With ".ZEX" the name would have 258 characters; the cut at 255 leaves just the dot.
  std::string name(254, 'n');
  EXPECT_EQ(ForceExtension(name, "ZEX").str(), name + ".");
}

}  // namespace
}  // namespace zelk::converter
