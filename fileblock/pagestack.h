#ifndef ZELK_FILEBLOCK_PAGESTACK_H_
#define ZELK_FILEBLOCK_PAGESTACK_H_

// The Pagestack: a ring of page buffers shared by all open fileblocks, taken from the heap model
// once at start-up. A buffer holds one index page in its unpacked layout (every item in a
// 39-byte slot); on disk a page is packed (items of KeyLen + 9 bytes one after the other).

#include <array>
#include <cstdint>

#include "fileblock/fileblock_descriptor.h"
#include "fileblock/index_format.h"
#include "fileblock/status.h"

namespace zelk::fileblock {

constexpr int kMaxHeight = 6;  // the fewest buffers the engine works with

// The image has room for a page plus the 8-byte tail of a dialog page entry, which the repair
// reads into it before moving the page's int32 into place.
constexpr int kPageImageRoom = kPageImageSize + 8;

struct PageBuffer {
  std::array<std::uint8_t, kPageImageRoom> image{};
  FileblockDescriptor* owner = nullptr;  // null for a free buffer
  std::int32_t page_number = 0;
  bool dirty = false;
  std::int8_t key_number = 0;
  PageBuffer* previous = nullptr;
  PageBuffer* next = nullptr;
};

struct Pagestack {
  PageBuffer* head = nullptr;  // the buffer to be reused next; null when the ring is empty
  std::int16_t count = 0;
};
Pagestack& ThePagestack();

// Moves items 2 .. n between the packed offsets 6 + (i - 1) x (KeyLen + 9) and the unpacked
// ones 6 + (i - 1) x 39; n is the image's item count (clamped to 0 .. 62).
void PackPage(std::uint8_t* image, int key_len);
void UnpackPage(std::uint8_t* image, int key_len);

// Writes the buffer's page to its owner's index file (packed); unpacks it again unless the
// buffer is released. Fails with 10430 when the key or the page number does not fit the owner.
Status WritePage(PageBuffer& buffer, bool release);

// Writes the fileblock's dirty pages and frees its buffers (free buffers move to the front of
// the ring), then writes every dirty key header. Stops at the first failure.
Status FlushFileblock(FileblockDescriptor& fb);

// Frees the fileblock's buffers without writing them.
void DiscardPages(FileblockDescriptor& fb);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_PAGESTACK_H_
