// CloseFileblock and CloseAllFileblocks: pending pages and headers are written, the files
// closed and the fileblock freed.

#include <algorithm>

#include "fileblock/data_format.h"
#include "fileblock/engine.h"
#include "fileblock/fileblock_descriptor.h"
#include "fileblock/heap_model.h"
#include "fileblock/pagestack.h"
#include "fileblock/section_headers.h"

namespace zelk::fileblock {
namespace {

// Closes the open fileblock `fb` (in the list). Returns false and leaves it open when a drive
// is not ready; otherwise the fileblock is gone and the status tells whether all went well.
bool CloseListed(FileblockDescriptor* fb) {
  ResetStatus();
  (void)FileProbe(fb->data);
  if (EngineStatus == kDriveNotReady) return false;
  if (fb->key_count >= 1) {
    (void)FileProbe(fb->index);
    if (EngineStatus == kDriveNotReady) return false;
  }
  ResetStatus();
  bool ok = FlushFileblock(*fb).ok();
  if (fb->key_count >= 1) ok = FileClose(fb->index).ok() && ok;
  std::uint8_t flag = 1;
  if (ok) ok = FileReadAt(fb->data, kUpdateFlagOffset, 1, &flag).ok();
  if (flag != 0 || !ok) ok = WriteDataHeader(*fb, ok ? 0 : 1).ok() && ok;
  ok = FileClose(fb->data).ok() && ok;

  auto& list = FileblockList();
  auto it = std::find_if(list.begin(), list.end(), [fb](const auto& p) { return p.get() == fb; });
  FreeDescriptor(*it);
  list.erase(it);
  HeapGive(kListNodeHeapSize);

  ResetStatus();
  if (!ok) (void)Fail(kNotCorrectlyClosed);
  return true;
}

}  // namespace

void CloseFileblock(Fileblock& handle) {
  ResetStatus();
  if (!IsOpenFileblock(handle)) {
    (void)Fail(kFileblockNotOpen);
    return;
  }
  if (CloseListed(handle)) {
    handle = nullptr;
  }
}

void CloseAllFileblocks() {
  std::vector<FileblockDescriptor*> open;
  for (const auto& fb : FileblockList()) open.push_back(fb.get());
  if (open.empty()) return;
  std::int16_t first = 0;
  for (FileblockDescriptor* fb : open) {
    (void)CloseListed(fb);
    if (first == 0) first = EngineStatus;
    ResetStatus();
  }
  if (first != 0) (void)Fail(first);
}

}  // namespace zelk::fileblock
