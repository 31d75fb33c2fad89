#ifndef ZELK_FILEBLOCK_HEAP_MODEL_H_
#define ZELK_FILEBLOCK_HEAP_MODEL_H_

// The engine's heap budget. The engine checks every one of its allocations (descriptor,
// sections, list node, page buffers) against this model before making it, so that "not enough
// memory" is a real, testable outcome with its own status. The real objects come from the C++
// heap; the model only counts bytes, using the sizes the records had in the 16-bit engine:
//
//   FileblockDescriptor  216 bytes  (three file records of 2 + 65 bytes, key count 1,
//                                    RowSize 4, row count 4, section array pointer 4,
//                                    update mark 1, save mode 1)
//   SectionDescriptor     32 bytes  (six int32, KeyOption, two flags, KeyLen, row offset)
//   section pointer        4 bytes  (one per section in the section array)
//   FileblockList node     8 bytes  (next pointer and handle)
//   PageBuffer          2451 bytes
//
// The default capacity is 327680 bytes (320 KB, a typical free heap of a DOS program of this
// size). InitPagestack(FreeHeap() - 30000) with nothing else allocated then gives 12 buffers:
// a buffer is taken while 2451 more bytes than the amount to keep free are still free, that is
// while the buffers taken so far use at most 30000 - 2451 = 27549 bytes, which holds for 0 to
// 11 buffers (11 x 2451 = 26961) and no longer for 12 (29412).

#include <cstdint>

namespace zelk::fileblock {

constexpr std::int32_t kDefaultHeapCapacity = 327680;
constexpr std::int32_t kDescriptorHeapSize = 216;
constexpr std::int32_t kSectionHeapSize = 32;
constexpr std::int32_t kSectionPointerHeapSize = 4;
constexpr std::int32_t kListNodeHeapSize = 8;
constexpr std::int32_t kPageBufferHeapSize = 2451;

// Heap needed for the sections of a fileblock with `key_count` keys (one section per key plus
// the record section, each with its pointer in the section array).
constexpr std::int32_t SectionsHeapSize(int key_count) {
  return (key_count + 1) * (kSectionHeapSize + kSectionPointerHeapSize);
}

// True when a block of `bytes` can be taken now (the model has no fragmentation, so the
// largest free block is the whole free heap).
bool HeapHasRoom(std::int64_t bytes);
// Counts `bytes` as taken / given back. Taking assumes HeapHasRoom was checked.
void HeapTake(std::int32_t bytes);
void HeapGive(std::int32_t bytes);
// Bytes currently taken (tests check that failed operations give everything back).
std::int32_t HeapUsed();

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_HEAP_MODEL_H_
