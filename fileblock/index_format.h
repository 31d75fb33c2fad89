#ifndef ZELK_FILEBLOCK_INDEX_FORMAT_H_
#define ZELK_FILEBLOCK_INDEX_FORMAT_H_

// The index file NAME.IX: rows of RowSize bytes, RowSize being the sum of the PageSize of all
// keys; inside a row the keys' areas follow in key order, key k's area at its row offset (the
// sum of the page sizes of keys 1 to k - 1). Row 0 holds each key's KeyHeader at the start of
// its area (the rest zero); row p holds page p of every key, at p x RowSize + row offset.
//
// PageSize = 6 + 62 x (KeyLen + 9) for KeyLen 1 to 30 (626, 688, ..., 2424).
//
// Packed page, as stored (little-endian):
//   offset           width              contents
//   0                2                  item count n, 0 to 62
//   2                4                  the page's int32 (carried whole)
//   6                n x (KeyLen + 9)   the items
//   (the rest of the page is not written by page writes)
//
// KeyHeader, 26 bytes at the key's row offset in row 0:
//   offset  width  field
//   0       4      FreeHead         first free page of the key, -1 when none
//   4       4      FreeCount        free pages of the key
//   8       4      page count       pages handed out (the highest page number)
//   12      4      PageSize
//   16      4      reserved count   carried unchanged
//   20      1      KeyOption        the option byte given at creation
//   21      1      reserved         written 0, not read
//   22      4      reserved ref     carried unchanged

#include <array>
#include <cstdint>

#include "fileblock/byte_order.h"

namespace zelk::fileblock {

constexpr int kMaxItems = 62;
constexpr int kItemOverhead = 9;  // item bytes besides the key
constexpr int kMinKeyLen = 1;
constexpr int kMaxKeyLen = 30;
constexpr int kPageHeadSize = 6;
constexpr int kItemSlotSize = kMaxKeyLen + kItemOverhead;  // 39, one item in a page buffer
constexpr int kPageImageSize = kPageHeadSize + kMaxItems * kItemSlotSize;
static_assert(kPageImageSize == 2424);

constexpr std::int32_t kKeyHeaderSize = 26;
constexpr std::int32_t kKeyFreeHeadOffset = 0;
constexpr std::int32_t kKeyFreeCountOffset = 4;
constexpr std::int32_t kKeyPageCountOffset = 8;
constexpr std::int32_t kKeyPageSizeOffset = 12;
constexpr std::int32_t kKeyReservedCountOffset = 16;
constexpr std::int32_t kKeyOptionOffset = 20;
constexpr std::int32_t kKeyReservedRefOffset = 22;
static_assert(kKeyReservedRefOffset + 4 == kKeyHeaderSize);

constexpr std::int32_t PageSizeFor(int key_len) {
  return kPageHeadSize + kMaxItems * (key_len + kItemOverhead);
}
static_assert(PageSizeFor(1) == 626 && PageSizeFor(30) == 2424);

// The KeyLen a stored PageSize stands for, or 0 when it is not one of the thirty valid sizes.
constexpr int KeyLenFor(std::int32_t page_size) {
  for (int len = kMinKeyLen; len <= kMaxKeyLen; ++len) {
    if (PageSizeFor(len) == page_size) return len;
  }
  return 0;
}

// Bytes of a packed page with n items.
constexpr std::int32_t PackedPageSize(int n, int key_len) {
  return kPageHeadSize + n * (key_len + kItemOverhead);
}

struct KeyHeader {
  std::int32_t free_head = -1;
  std::int32_t free_count = 0;
  std::int32_t page_count = 0;
  std::int32_t page_size = 0;
  std::int32_t reserved_count = 0;
  std::uint8_t key_option = 0;
  std::int32_t reserved_ref = 0;
};

using KeyHeaderBytes = std::array<std::uint8_t, kKeyHeaderSize>;

inline KeyHeaderBytes EncodeKeyHeader(const KeyHeader& h) {
  KeyHeaderBytes b{};
  PutInt32LE(&b[kKeyFreeHeadOffset], h.free_head);
  PutInt32LE(&b[kKeyFreeCountOffset], h.free_count);
  PutInt32LE(&b[kKeyPageCountOffset], h.page_count);
  PutInt32LE(&b[kKeyPageSizeOffset], h.page_size);
  PutInt32LE(&b[kKeyReservedCountOffset], h.reserved_count);
  b[kKeyOptionOffset] = h.key_option;
  PutInt32LE(&b[kKeyReservedRefOffset], h.reserved_ref);
  return b;
}

inline KeyHeader DecodeKeyHeader(const std::uint8_t* b) {
  KeyHeader h;
  h.free_head = GetInt32LE(b + kKeyFreeHeadOffset);
  h.free_count = GetInt32LE(b + kKeyFreeCountOffset);
  h.page_count = GetInt32LE(b + kKeyPageCountOffset);
  h.page_size = GetInt32LE(b + kKeyPageSizeOffset);
  h.reserved_count = GetInt32LE(b + kKeyReservedCountOffset);
  h.key_option = b[kKeyOptionOffset];
  h.reserved_ref = GetInt32LE(b + kKeyReservedRefOffset);
  return h;
}

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_INDEX_FORMAT_H_
