/*
 * Keeps index pages in a ring of buffers, with items in fixed slots while in memory and pushed
 * together for the disk. InitPagestack builds the ring within the limits of the heap model.
 * FlushFileblock hands one fileblock's dirty pages to WritePage, frees its buffers and writes the
 * key headers last, while DiscardPages frees them unwritten. A buffer is free when its owner is
 * null.
 */
#include "fileblock/pagestack.h"

#include <cstring>
#include <vector>

#include "fileblock/byte_order.h"
#include "fileblock/heap_model.h"
#include "fileblock/section_headers.h"

namespace zelk::fileblock {
namespace {

// Clamped so that a damaged count cannot send the item loops past the 62 slots of the image.
int ItemCount(const std::uint8_t* image) {
  const int n = GetInt16LE(image);
  return n < 0 ? 0 : (n > kMaxItems ? kMaxItems : n);
}

void LinkRing(Pagestack& stack, const std::vector<PageBuffer*>& order) {
  const std::size_t n = order.size();
  for (std::size_t i = 0; i < n; ++i) {
    order[i]->next = order[(i + 1) % n];
    // Adding n first keeps the unsigned index from wrapping at i = 0.
    order[i]->previous = order[(i + n - 1) % n];
  }
  stack.head = n == 0 ? nullptr : order[0];
}

// Returns a copy of the order, so that callers can delete or relink buffers while going through
// it.
std::vector<PageBuffer*> RingOrder(const Pagestack& stack) {
  std::vector<PageBuffer*> order;
  if (stack.head == nullptr) return order;
  PageBuffer* b = stack.head;
  do {
    order.push_back(b);
    b = b->next;
  } while (b != stack.head);
  return order;
}

// Frees every buffer of the ring and empties it.
void FreeRing(Pagestack& stack) {
  for (PageBuffer* b : RingOrder(stack)) {
    b->owner = nullptr;
    b->dirty = false;
    delete b;
    HeapGive(kPageBufferHeapSize);
  }
  stack.head = nullptr;
  stack.count = 0;
}

}  // namespace

Pagestack& ThePagestack() {
  static Pagestack stack;
  return stack;
}

void PackPage(std::uint8_t* image, int key_len) {
  const int item = key_len + kItemOverhead;
  const int n = ItemCount(image);
  // Item 1 is already in place. With KeyLen 20, item 2 moves from 45 down to 35; going upwards, no
  // item is overwritten before it has moved.
  for (int i = 2; i <= n; ++i) {
    std::memmove(image + kPageHeadSize + (i - 1) * item,
                 image + kPageHeadSize + (i - 1) * kItemSlotSize, item);
  }
}

void UnpackPage(std::uint8_t* image, int key_len) {
  const int item = key_len + kItemOverhead;
  const int n = ItemCount(image);
  // Runs from the last item down: with KeyLen 20, item 2 lands on 45 to 73 and would overwrite
  // packed item 3, which starts at 64.
  for (int i = n; i >= 2; --i) {
    std::memmove(image + kPageHeadSize + (i - 1) * kItemSlotSize,
                 image + kPageHeadSize + (i - 1) * item, item);
  }
}

std::int16_t InitPagestack(std::int32_t keep_free) {
  EngineCall call;
  FreeRing(ThePagestack());  // a second call starts a new ring instead of losing the old one
  std::vector<PageBuffer*> made;
  // The second test matters for a negative keep_free, which the first can let pass with too little
  // heap left.
  while (static_cast<std::int64_t>(keep_free) + kPageBufferHeapSize <= FreeHeap() &&
         HeapHasRoom(kPageBufferHeapSize)) {
    HeapTake(kPageBufferHeapSize);
    made.push_back(new PageBuffer());
  }
  const auto count = static_cast<std::int16_t>(made.size());
  if (count < kMaxHeight) {
    for (PageBuffer* b : made) {
      delete b;
      HeapGive(kPageBufferHeapSize);
    }
    call.Finish(Status(kPagestackTooSmall));
    return count;
  }
  Pagestack& stack = ThePagestack();
  LinkRing(stack, made);
  stack.count = count;
  return count;
}

void ReleasePagestack() {
  EngineCall call;
  FreeRing(ThePagestack());
}

Status WritePage(PageBuffer& buffer, bool release) {
  FileblockDescriptor& fb = *buffer.owner;
  buffer.dirty = false;
  const int k = buffer.key_number;
  if (k < 1 || k > fb.key_count) return Status(kDataFileCorrupt);
  const int key_len = fb.sections[k].key_len;
  const std::int64_t offset = SectionSlotOffset(fb, k, buffer.page_number);
  // Page 0 is refused because row 0 holds the key headers.
  if (buffer.page_number < 1 || offset < 0) return Status(kDataFileCorrupt);
  PackPage(buffer.image.data(), key_len);
  const std::int32_t length = PackedPageSize(ItemCount(buffer.image.data()), key_len);
  const Status s =
      FileWriteAt(fb.index, static_cast<std::int32_t>(offset), length, buffer.image.data());
  if (!release) UnpackPage(buffer.image.data(), key_len);
  return s;
}

Status FlushFileblock(FileblockDescriptor& fb) {
  Pagestack& stack = ThePagestack();
  const std::vector<PageBuffer*> order = RingOrder(stack);
  Status result;
  for (PageBuffer* b : order) {
    if (b->owner != &fb) continue;
    if (b->dirty) {
      result = WritePage(*b, true);
      if (!result.ok()) break;
    }
    b->owner = nullptr;
  }
  // Free buffers first, from the head on, then those still owned, each group in its order.
  std::vector<PageBuffer*> reordered;
  for (PageBuffer* b : order) {
    if (b->owner == nullptr) reordered.push_back(b);
  }
  for (PageBuffer* b : order) {
    if (b->owner != nullptr) reordered.push_back(b);
  }
  // Relinked even after a failed write, as some buffers may be free by then. A ring of one
  // foreign, one own and one free buffer becomes own, free, foreign.
  LinkRing(stack, reordered);
  if (!result.ok()) return result;
  // Starts at 1 because section 0 mirrors the data file's header, not a key header.
  for (int s = 1; s <= fb.key_count; ++s) {
    if (!fb.sections[s].header_dirty) continue;
    fb.sections[s].header_dirty = false;
    if (Status st = WriteKeyHeader(fb, s); !st.ok()) return st;
  }
  return Status::Ok();
}

void DiscardPages(FileblockDescriptor& fb) {
  for (PageBuffer* b : RingOrder(ThePagestack())) {
    if (b->owner != &fb) continue;
    b->dirty = false;
    b->owner = nullptr;
  }
}

}  // namespace zelk::fileblock
