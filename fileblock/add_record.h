#ifndef ZELK_FILEBLOCK_ADD_RECORD_H_
#define ZELK_FILEBLOCK_ADD_RECORD_H_

// The steps of AddRecord (engine.h), also used for index pages.

#include <cstdint>

#include "fileblock/fileblock_descriptor.h"
#include "fileblock/status.h"

namespace zelk::fileblock {

// Hands out a slot of section s (0: a data record; a key: an index page) in `number`: the head
// of the free chain (its link, bytes 0 to 3, becomes the new head) or else SlotCount + 1. A
// key's page beyond the rows of the index file first grows the file by one zero row. A
// free-chain head of 0 (the header slot) fails with 10130 before the chain moves. A new data
// slot that would not end within 2^31 - 1 fails with 10440 (the data file is full; for a key's
// page, 10430), and a free-chain head that names no slot of the section fails with 10430.
// None of these failures changes FreeHead, FreeCount or SlotCount.
Status NewRecordSlot(FileblockDescriptor& fb, int s, std::int32_t& number);

// Writes RecordLength bytes of `record` into slot `number` (1 or more; 0 fails with 10130).
Status PutRecord(FileblockDescriptor& fb, std::int32_t number, const std::uint8_t* record);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_ADD_RECORD_H_
