/*
 * Holds the engine-wide list of open fileblocks and pairs every release of sections or descriptor
 * with the HeapGive that keeps the heap model's count right.
 */
#include "fileblock/fileblock_descriptor.h"

#include "fileblock/heap_model.h"

namespace zelk::fileblock {

std::vector<std::unique_ptr<FileblockDescriptor>>& FileblockList() {
  static std::vector<std::unique_ptr<FileblockDescriptor>> list;
  return list;
}

// Compares addresses only, so a stale handle can be passed in.
bool IsOpenFileblock(const FileblockDescriptor* fb) {
  if (fb == nullptr) return false;
  for (const auto& open : FileblockList()) {
    if (open.get() == fb) return true;
  }
  return false;
}

void AllocateSections(FileblockDescriptor& fb, int key_count) {
  HeapTake(SectionsHeapSize(key_count));
  fb.sections.assign(static_cast<std::size_t>(key_count) + 1, SectionDescriptor{});
}

void FreeSections(FileblockDescriptor& fb) {
  if (fb.sections.empty()) return;
  // sections has one entry more than there are keys: 6 entries stand for 5 keys, 216 bytes.
  HeapGive(SectionsHeapSize(static_cast<int>(fb.sections.size()) - 1));
  fb.sections.clear();
}

void FreeDescriptor(std::unique_ptr<FileblockDescriptor>& fb) {
  if (!fb) return;
  FreeSections(*fb);
  HeapGive(kDescriptorHeapSize);
  fb.reset();
}

}  // namespace zelk::fileblock
