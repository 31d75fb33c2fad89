#ifndef ZELK_FILEBLOCK_SECTION_HEADERS_H_
#define ZELK_FILEBLOCK_SECTION_HEADERS_H_

// Reading and writing the section headers of an open fileblock: the data file's DataHeader
// (section 0) and the index file's KeyHeaders (sections 1 to the key count), the update flag
// protocol, and putting a slot or page on a free chain. A failed write leaves the in-memory
// values as they were.

#include <cstdint>

#include "fileblock/fileblock_descriptor.h"
#include "fileblock/index_format.h"
#include "fileblock/status.h"

namespace zelk::fileblock {

// Reads the 21-byte header: section 0's counts and record length into `section`, the key
// count (byte 16, signed) into `key_count`, the UpdateFlag byte into `update_flag`.
Status ReadDataHeader(FileblockDescriptor& fb, SectionDescriptor& section, std::int8_t& key_count,
                      std::uint8_t& update_flag);
// Writes section 0's values, the key count and `update_flag` as the 21-byte header.
Status WriteDataHeader(FileblockDescriptor& fb, std::uint8_t update_flag);

// The first step of every change: writes UpdateFlag 1 (one byte at offset 20) unless the
// update mark is already set. The mark is set only once the byte is on disk, so a failed write
// is tried again by the next change and no change is ever stored under UpdateFlag 0.
Status MarkUpdating(FileblockDescriptor& fb);

// Takes a key header's values into a key's section (FreeHead, FreeCount, page count, PageSize,
// reserved count, KeyOption, reserved reference).
void SetSectionFromKeyHeader(SectionDescriptor& section, const KeyHeader& header);

// KeyHeader k (1 to the key count) from / to its row offset in row 0 of the index file.
Status ReadKeyHeader(FileblockDescriptor& fb, int k);
Status WriteKeyHeader(FileblockDescriptor& fb, int k);

// The byte offset of slot (section 0) or page (a key) n of section s, or -1 when the whole slot
// or page would not lie within 0 .. 2^31 - 1.
std::int64_t SectionSlotOffset(const FileblockDescriptor& fb, int s, std::int64_t n);
// The file of section s: the data file for 0, the index file for a key.
FileRecord& SectionFile(FileblockDescriptor& fb, int s);

// Puts slot (or page) n on section s's free chain: its bytes 0 to 3 get the current FreeHead;
// when that write succeeds FreeHead := n and FreeCount grows by one. The header dirty flag is
// set first either way.
Status PutOnFreeChain(FileblockDescriptor& fb, int s, std::int32_t n);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_SECTION_HEADERS_H_
