#include "fileblock/pagestack.h"

#include <gtest/gtest.h>

#include <numeric>

#include "fileblock/engine_test_support.h"

namespace zelk::fileblock {
namespace {

using PagestackTest = FileblockTest;

TEST_F(PagestackTest, StartUpBudgetGivesTwelveBuffers) {
  EXPECT_EQ(InitPagestack(FreeHeap() - 30000), 12);
  EXPECT_TRUE(EngineOK);
  EXPECT_EQ(ThePagestack().count, 12);
  EXPECT_EQ(HeapUsed(), 12 * 2451);
  // The ring is closed both ways.
  PageBuffer* b = ThePagestack().head;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(b->next->previous, b);
    EXPECT_EQ(b->owner, nullptr);
    b = b->next;
  }
  EXPECT_EQ(b, ThePagestack().head);
  ReleasePagestack();
  EXPECT_EQ(ThePagestack().count, 0);
  EXPECT_EQ(ThePagestack().head, nullptr);
  EXPECT_EQ(HeapUsed(), 0);
}

TEST_F(PagestackTest, FewerThanSixBuffersFailAndKeepNone) {
  SetHeapCapacity(5 * 2451 + 2450);
  EXPECT_EQ(InitPagestack(0), 5);
  EXPECT_EQ(EngineStatus, kPagestackTooSmall);
  EXPECT_EQ(HeapUsed(), 0);
  EXPECT_EQ(ThePagestack().head, nullptr);
  SetHeapCapacity(6 * 2451);
  EXPECT_EQ(InitPagestack(0), 6);
  EXPECT_TRUE(EngineOK);
  // Leaving room: 6 buffers plus 1000 bytes kept free.
  SetHeapCapacity(6 * 2451 + 1000);
  EXPECT_EQ(InitPagestack(1000), 6);
  EXPECT_EQ(HeapUsed(), 6 * 2451);
}

TEST_F(PagestackTest, CloseAfterReleaseStillWritesTheHeaders) {
  ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
  Fileblock fb = nullptr;
  CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  ASSERT_TRUE(EngineOK);
  ReleasePagestack();
  CloseAllFileblocks();
  EXPECT_TRUE(EngineOK);
  EXPECT_EQ(File("DEMO.DAT"), ExpectedNewDat());
  EXPECT_EQ(File("DEMO.IX"), ExpectedNewIx());
}

TEST(PageLayout, PackAndUnpackMoveItemsBetweenTheLayouts) {
  std::array<std::uint8_t, kPageImageRoom> image{};
  const int key_len = 20, item = 29, n = 4;
  image[0] = n;
  // Packed: item i (1-based) filled with i.
  for (int i = 1; i <= n; ++i) {
    for (int j = 0; j < item; ++j) image[6 + (i - 1) * item + j] = static_cast<std::uint8_t>(i);
  }
  const auto packed = image;
  UnpackPage(image.data(), key_len);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(image[6 + (i - 1) * 39], i);
    EXPECT_EQ(image[6 + (i - 1) * 39 + item - 1], i);
  }
  PackPage(image.data(), key_len);
  EXPECT_TRUE(std::equal(packed.begin(), packed.begin() + 6 + n * item, image.begin()));
  // With KeyLen 30 both layouts are the same.
  auto same = packed;
  same[0] = 62;
  const auto before = same;
  UnpackPage(same.data(), 30);
  EXPECT_EQ(same, before);
  PackPage(same.data(), 30);
  EXPECT_EQ(same, before);
}

}  // namespace
}  // namespace zelk::fileblock
