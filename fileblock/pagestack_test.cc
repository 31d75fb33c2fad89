/*
 * Checks the ring of page buffers against a heap of limited size and against fileblocks that own
 * some of the buffers. The ring tests build it with InitPagestack, hand buffers to a fileblock by
 * setting the fields directly, then close and compare file bytes and ring order. Ring, heap count
 * and engine status are shared state, so the order of init, release and close matters. The last
 * test converts a bare page image and needs no ring.
 */
#include "fileblock/pagestack.h"

#include <gtest/gtest.h>

#include <numeric>

#include "fileblock/testing/engine_test_support.h"

namespace zelk::fileblock {
namespace {

using PagestackTest = FileblockTest;

// The argument is the number of heap bytes to leave free, so FreeHeap() - 30000 offers 30000
// bytes: 30000 / 2451 gives 12 buffers, which use 29412.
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
  // One byte short of a sixth buffer. The call still returns the 5 it could get, but keeps none of
  // them.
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
  // The six buffers of the previous call still fill all but 1000 bytes here, so getting 6 again
  // shows that the old ring is given back before the heap is measured.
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

TEST_F(PagestackTest, SecondInitStartsAFreshRing) {
  ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
  // The first ring now holds 12 * 2451 bytes; adding them to the free heap keeps the same
  // 30000-byte budget once that ring is released.
  ASSERT_EQ(InitPagestack(FreeHeap() + 12 * 2451 - 30000), 12);
  EXPECT_EQ(HeapUsed(), 12 * 2451) << "the first ring was given back";
}

TEST_F(PagestackTest, CloseWritesOwnedDirtyPagesAndFreesTheirBuffers) {
  ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
  CreateDb();
  TruncateTo("DEMO.IX", 2 * 9640);
  Open();
  ASSERT_TRUE(EngineOK);
  // Give the second and fourth buffers to the fileblock: page 1 of key 2, dirty, 2 items; page
  // 1 of key 4, clean.
  Pagestack& stack = ThePagestack();
  PageBuffer* first = stack.head;
  PageBuffer* second = first->next;
  PageBuffer* fourth = second->next->next;
  second->owner = fb_;
  second->dirty = true;
  second->key_number = 2;
  second->page_number = 1;
  second->image.fill(0);
  second->image[0] = 2;
  second->image[6] = 0xA1;            // item 1
  // Unpacked items sit 39 bytes apart whatever the key length, so item 2 starts at 6 + 39 = 45; on
  // disk it follows item 1 at 6 + 34 = 40.
  second->image[6 + 39] = 0xA2;       // item 2, unpacked slot
  second->image[6 + 39 + 33] = 0xA3;  // last byte of item 2 (KeyLen 25: 34 bytes)
  fourth->owner = fb_;
  fourth->key_number = 4;
  fourth->page_number = 1;
  Close();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  const auto& ix = File("DEMO.IX");
  const std::size_t at = 9640 + 1804;
  EXPECT_EQ(ix[at], 2);
  EXPECT_EQ(ix[at + 6], 0xA1);
  EXPECT_EQ(ix[at + 6 + 34], 0xA2) << "written packed";
  EXPECT_EQ(ix[at + 6 + 34 + 33], 0xA3);
  EXPECT_EQ(ix[at + 6 + 68], 0) << "nothing past the packed length";
  EXPECT_EQ(ix[9640 + 6342], 0) << "a clean page is not written";
  EXPECT_EQ(second->owner, nullptr);
  EXPECT_EQ(fourth->owner, nullptr);
  EXPECT_FALSE(second->dirty);
  EXPECT_EQ(stack.head, first) << "all buffers free: the ring keeps its order";
}

// Buffer 3 loses its owner in the close and keeps its place among the free ones; buffers 0 and 5
// go to the tail in their old order, so buffer 1 becomes the head.
TEST_F(PagestackTest, FlushMovesBuffersOfOtherFileblocksBehindTheFreeOnes) {
  ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
  CreateDb();
  CreateDb("OTHER");
  Fileblock other = nullptr;
  OpenFileblock(other, "OTHER");
  Open();
  ASSERT_TRUE(EngineOK);
  Pagestack& stack = ThePagestack();
  std::vector<PageBuffer*> before;
  PageBuffer* b = stack.head;
  for (int i = 0; i < 12; ++i, b = b->next) before.push_back(b);
  before[0]->owner = other;  // the head, owned by the other fileblock
  before[5]->owner = other;
  before[3]->owner = fb_;
  Close();
  ASSERT_TRUE(EngineOK);
  std::vector<PageBuffer*> expected;
  for (int i = 0; i < 12; ++i) {
    if (i != 0 && i != 5) expected.push_back(before[i]);
  }
  expected.push_back(before[0]);
  expected.push_back(before[5]);
  b = stack.head;
  for (int i = 0; i < 12; ++i, b = b->next) {
    EXPECT_EQ(b, expected[i]) << i;
    EXPECT_EQ(b->next->previous, b);
  }
  // The test set these owners without any key or page number, so it takes them back before OTHER
  // is closed.
  before[0]->owner = nullptr;
  before[5]->owner = nullptr;
  CloseFileblock(other);
}

// An item is KeyLen + 9 = 29 bytes long, against 39 unpacked. Both layouts share one array: item 2
// moves from 35 to 45 and would run over packed item 3 at 64, so unpacking has to move the last
// item first. The fill values reveal a wrong order.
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
