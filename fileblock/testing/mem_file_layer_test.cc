/*
 * Checks name lookup, loss of unflushed data and the offset limit of the in-memory layer, with a
 * fresh layer in each test so that handles and files never carry over.
 */
#include "fileblock/testing/mem_file_layer.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zelk::fileblock {
namespace {

TEST(MemFileLayer, NamesResolveIgnoringCaseWithTheExactNameFirst) {
  MemFileLayer mem;
  mem.SetFile("demo.dat", {1});
  EXPECT_EQ(mem.Resolve("DEMO.DAT"), "demo.dat");
  mem.SetFile("DEMO.DAT", {2});
  EXPECT_EQ(mem.Resolve("DEMO.DAT"), "DEMO.DAT");
  EXPECT_EQ(mem.Resolve("Demo.Dat"), "DEMO.DAT") << "the smallest spelling in byte order";
  EXPECT_EQ(mem.Resolve("sub/DEMO.DAT"), "sub/DEMO.DAT") << "other directories do not match";
  int h = -1;
  EXPECT_EQ(mem.Create("sub/NEW.DAT", h), ENOENT);
  mem.AddDirectory("sub/");
  EXPECT_EQ(mem.Create("sub/NEW.DAT", h), 0);
  EXPECT_TRUE(mem.Exists("sub/NEW.DAT"));
}

TEST(MemFileLayer, CrashDropsWhatWasNotFlushed) {
  MemFileLayer mem;
  int h = -1;
  ASSERT_EQ(mem.Create("A", h), 0);
  const std::uint8_t bytes[3] = {1, 2, 3};
  std::size_t done = 0;
  ASSERT_EQ(mem.Write(h, bytes, 3, done), 0);
  ASSERT_EQ(mem.Flush(h), 0);
  // Leaves a gap, so the next write makes the length 10 + 3 = 13, with the new part not committed.
  ASSERT_EQ(mem.Seek(h, 10), 0);
  ASSERT_EQ(mem.Write(h, bytes, 3, done), 0);
  EXPECT_EQ(mem.FileBytes("A").size(), 13u);
  mem.Crash();
  EXPECT_EQ(mem.FileBytes("A"), (MemFileLayer::Bytes{1, 2, 3}));
  EXPECT_EQ(mem.OpenHandles(), 0);
  EXPECT_EQ(mem.Close(h), EBADF);
}

TEST(MemFileLayerDeathTest, WritePastTwoGigabytesAborts) {
  MemFileLayer mem;
  int h = -1;
  ASSERT_EQ(mem.Create("A", h), 0);
  // The seek is allowed; two bytes from here end at 2^31, one past the limit.
  ASSERT_EQ(mem.Seek(h, 0x7FFFFFFE), 0);
  const std::uint8_t bytes[2] = {1, 2};
  std::size_t done = 0;
  EXPECT_DEATH((void)mem.Write(h, bytes, 2, done), "leaves 0..2\\^31-1");
  // The death check runs its statement in a child process, so the handle is still usable here.
  EXPECT_EQ(mem.Seek(h, -1), EINVAL);
}

}  // namespace
}  // namespace zelk::fileblock
