#ifndef ZELK_FILEBLOCK_DATA_FORMAT_H_
#define ZELK_FILEBLOCK_DATA_FORMAT_H_

// The data file NAME.DAT: slots of RecordLength bytes, slot n at n x RecordLength (signed
// 32-bit; the end of every slot stays below 2^31). Slot 0 holds the DataHeader in its first 21
// bytes and zeros after them; slots 1 to SlotCount hold records or, when free, the number of
// the next free slot (int32, -1 ends the chain) in their bytes 0 to 3.
//
// DataHeader, 21 bytes at offset 0, little-endian:
//   offset  width  field         meaning
//   0       4      FreeHead      first free slot, -1 when none
//   4       4      FreeCount     slots on the free chain
//   8       4      SlotCount     record slots handed out (highest record number)
//   12      4      RecordLength  bytes per slot, at least 21
//   16      4      KeyCount      0 to 100; written sign-extended from 8 bits, only byte 16 read
//   20      1      UpdateFlag    0 closed correctly, 1 changed and not closed since
//
// A new database before its first close carries the provisional header: 20 zero bytes and
// UpdateFlag 1.

#include <array>
#include <cstdint>

#include "fileblock/byte_order.h"

namespace zelk::fileblock {

constexpr std::int32_t kDataHeaderSize = 21;
constexpr std::int32_t kFreeHeadOffset = 0;
constexpr std::int32_t kFreeCountOffset = 4;
constexpr std::int32_t kSlotCountOffset = 8;
constexpr std::int32_t kRecordLengthOffset = 12;
constexpr std::int32_t kKeyCountOffset = 16;
constexpr std::int32_t kUpdateFlagOffset = 20;
constexpr std::int32_t kMinRecordLength = 21;
constexpr int kMaxKeys = 100;
constexpr std::int32_t kEndOfChain = -1;
static_assert(kUpdateFlagOffset + 1 == kDataHeaderSize);

struct DataHeader {
  std::int32_t free_head = kEndOfChain;
  std::int32_t free_count = 0;
  std::int32_t slot_count = 0;
  std::int32_t record_length = 0;
  std::int8_t key_count = 0;
  std::uint8_t update_flag = 0;
};

using DataHeaderBytes = std::array<std::uint8_t, kDataHeaderSize>;

inline DataHeaderBytes EncodeDataHeader(const DataHeader& h) {
  DataHeaderBytes b{};
  PutInt32LE(&b[kFreeHeadOffset], h.free_head);
  PutInt32LE(&b[kFreeCountOffset], h.free_count);
  PutInt32LE(&b[kSlotCountOffset], h.slot_count);
  PutInt32LE(&b[kRecordLengthOffset], h.record_length);
  PutInt32LE(&b[kKeyCountOffset], h.key_count);  // sign-extended
  b[kUpdateFlagOffset] = h.update_flag;
  return b;
}

inline DataHeader DecodeDataHeader(const std::uint8_t* b) {
  DataHeader h;
  h.free_head = GetInt32LE(b + kFreeHeadOffset);
  h.free_count = GetInt32LE(b + kFreeCountOffset);
  h.slot_count = GetInt32LE(b + kSlotCountOffset);
  h.record_length = GetInt32LE(b + kRecordLengthOffset);
  h.key_count = static_cast<std::int8_t>(b[kKeyCountOffset]);
  h.update_flag = b[kUpdateFlagOffset];
  return h;
}

// The offset of slot n, or -1 when the slot would not end below 2^31.
inline std::int64_t SlotOffset(std::int64_t n, std::int64_t record_length) {
  if (n < 0 || record_length <= 0) return -1;
  const std::int64_t offset = n * record_length;
  return RangeFits(offset, record_length) ? offset : -1;
}

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_DATA_FORMAT_H_
