/*
 * Checks ShortenedPath against a table of widths, from ample room down to none.
 */
#include "common/shortened_path.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(ShortenedPathTest, LongPathsKeepTheirEndBehindThreeDots) {
  struct Case {
    const char* path;
    std::size_t room;
    const char* shown;
  };
  // The path has 20 bytes, so room 19 is the first to cut: the dots take 3 cells and 16 bytes
  // remain. Room 4 is the least that still shows a byte of the path.
  const Case cases[] = {
      {"/home/ann/pubmed.txt", 20, "/home/ann/pubmed.txt"},  // fits exactly
      {"/home/ann/pubmed.txt", 40, "/home/ann/pubmed.txt"},
      {"/home/ann/pubmed.txt", 19, "...e/ann/pubmed.txt"},
      {"/home/ann/pubmed.txt", 18, ".../ann/pubmed.txt"},
      {"/home/ann/pubmed.txt", 13, "...pubmed.txt"},
      {"/home/ann/pubmed.txt", 8, "...d.txt"},
      {"/home/ann/pubmed.txt", 4, "...t"},
      {"/home/ann/pubmed.txt", 3, "..."},
      {"/home/ann/pubmed.txt", 2, ".."},
      {"/home/ann/pubmed.txt", 0, ""},
      {"", 0, ""},
      {"/x/caf\x82.txt", 9, "...f\x82.txt"},  // PC text: one byte a cell
  };
  for (const Case& c : cases) {
    const std::string shown = ShortenedPath(c.path, c.room);
    EXPECT_EQ(shown, c.shown) << c.path << " in " << c.room;
    // Holds for every row, whatever text the table expects: the result may never overrun its
    // field.
    EXPECT_LE(shown.size(), c.room) << c.path << " in " << c.room;
  }
}

}  // namespace
}  // namespace zelk
