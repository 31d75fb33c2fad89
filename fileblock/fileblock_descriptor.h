#ifndef ZELK_FILEBLOCK_FILEBLOCK_DESCRIPTOR_H_
#define ZELK_FILEBLOCK_FILEBLOCK_DESCRIPTOR_H_

// The in-memory state of one open fileblock, and the engine-wide list of open fileblocks.

#include <cstdint>
#include <memory>
#include <vector>

#include "fileblock/engine.h"
#include "fileblock/file_record.h"

namespace zelk::fileblock {

// The mirror of one section header: section 0 is the record section (DataHeader), sections 1
// to the key count are the keys (KeyHeader).
struct SectionDescriptor {
  std::int32_t reserved_ref = 0;
  std::int32_t free_head = -1;
  std::int32_t free_count = 0;
  std::int32_t slot_count = 0;
  std::int32_t record_length = 0;  // RecordLength for section 0, PageSize for a key
  std::int32_t reserved_count = 0;
  std::uint8_t key_option = 0;
  bool header_dirty = false;
  bool slot_reused = false;
  std::uint8_t key_len = 0;
  std::int32_t row_offset = 0;
};

struct FileblockDescriptor {
  FileRecord data;
  FileRecord index;
  FileRecord dialog;
  std::int8_t key_count = 0;
  std::int32_t row_size = 0;
  std::int32_t row_count = 0;
  std::vector<SectionDescriptor> sections;  // key_count + 1 once allocated
  bool update_mark = false;
  bool save_mode = false;  // never switched on in this system
};

// Open fileblocks, in the order they were opened. The list owns the descriptors.
std::vector<std::unique_ptr<FileblockDescriptor>>& FileblockList();
bool IsOpenFileblock(const FileblockDescriptor* fb);

// Takes the sections from the heap model and gives them back (and the descriptor).
void AllocateSections(FileblockDescriptor& fb, int key_count);
void FreeSections(FileblockDescriptor& fb);
void FreeDescriptor(std::unique_ptr<FileblockDescriptor>& fb);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_FILEBLOCK_DESCRIPTOR_H_
