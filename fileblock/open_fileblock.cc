// OpenFileblock: opens NAME.DAT and NAME.IX with all their checks, and replays NAME.DIA when
// it exists.

#include "fileblock/data_format.h"
#include "fileblock/engine.h"
#include "fileblock/file_names.h"
#include "fileblock/fileblock_descriptor.h"
#include "fileblock/heap_model.h"
#include "fileblock/index_format.h"
#include "fileblock/repair.h"
#include "fileblock/section_headers.h"

namespace zelk::fileblock {
namespace {

// Closes what a failed open had opened and frees it; the failure's status stays published.
void UndoOpen(std::unique_ptr<FileblockDescriptor>& fb, bool index_open) {
  const std::int16_t status = EngineStatus;
  if (index_open) (void)FileClose(fb->index);
  (void)FileClose(fb->data);
  FreeDescriptor(fb);
  ResetStatus();
  (void)Fail(status);
}

// The counts of a correctly closed data file must describe slots that exist: every record
// slot, and the next new one, lies inside the file and below 2^31, and the free chain starts at
// a slot that exists.
Status CheckDataCounts(FileblockDescriptor& fb) {
  const SectionDescriptor& s0 = fb.sections[0];
  std::int64_t length = 0;
  if (Status s = FileLength(fb.data, length); !s.ok()) return s;
  const bool fits = s0.record_length >= kMinRecordLength && s0.slot_count >= 0 &&
                    s0.free_count >= 0 && s0.free_count <= s0.slot_count &&
                    s0.free_head >= kEndOfChain && s0.free_head <= s0.slot_count &&
                    SlotOffset(s0.slot_count, s0.record_length) >= 0 &&
                    (static_cast<std::int64_t>(s0.slot_count) + 1) * s0.record_length <= length;
  return fits ? Status::Ok() : Fail(kDataFileCorrupt);
}

}  // namespace

void OpenFileblock(Fileblock& handle, std::string_view name) {
  ResetStatus();
  const FileblockNames names = SplitFileblockName(CleanFileblockName(name));
  if (IsOpenFileblock(handle)) {
    (void)Fail(kAlreadyOpened);
    return;
  }
  if (!HeapHasRoom(kDescriptorHeapSize)) {
    (void)Fail(kNoMemoryForFileblockOnOpen);
    return;
  }
  HeapTake(kDescriptorHeapSize);
  auto fb = std::make_unique<FileblockDescriptor>();
  fb->save_mode = false;

  AssignFileName(fb->data, MakeFileName(names.data, "DAT"));
  if (!FileOpen(fb->data).ok()) {
    FreeDescriptor(fb);
    return;
  }
  SectionDescriptor provisional;
  std::int8_t key_count = 0;
  std::uint8_t update_flag = 0;
  if (!ReadDataHeader(*fb, provisional, key_count, update_flag).ok()) {
    UndoOpen(fb, false);
    return;
  }
  // A key count byte of 128 to 255 reads as negative and has no meaning either.
  if (key_count > kMaxKeys || key_count < 0) {
    (void)Fail(kTooManyKeys);
    UndoOpen(fb, false);
    return;
  }
  if (!HeapHasRoom(SectionsHeapSize(key_count))) {
    (void)Fail(kNoMemoryForSectionsOnOpen);
    UndoOpen(fb, false);
    return;
  }
  if (key_count >= 1) {
    AssignFileName(fb->index, MakeFileName(names.index, "IX"));
    if (Status s = FileOpen(fb->index); !s.ok()) {
      if (s.code() != kTooManyOpenFiles) (void)Fail(kIndexProbablyCorrupt);
      UndoOpen(fb, false);
      return;
    }
  }
  AllocateSections(*fb, key_count);
  fb->key_count = key_count;
  fb->sections[0] = provisional;
  fb->sections[0].header_dirty = false;
  fb->sections[0].slot_reused = false;
  fb->row_size = 0;
  fb->row_count = 0;
  for (int k = 1; k <= key_count; ++k) {
    SectionDescriptor& key = fb->sections[k];
    key.row_offset = fb->row_size;
    if (!ReadKeyHeader(*fb, k).ok()) {
      UndoOpen(fb, true);
      return;
    }
    const int key_len = KeyLenFor(key.record_length);
    if (key_len == 0) {
      (void)Fail(kPageSizeIncompatible);
      UndoOpen(fb, true);
      return;
    }
    key.key_len = static_cast<std::uint8_t>(key_len);
    fb->row_size += key.record_length;
    if (key.slot_count > fb->row_count) fb->row_count = key.slot_count;
    key.header_dirty = false;
    key.slot_reused = false;
  }
  if (update_flag != 0) {
    (void)Fail(kIndexProbablyCorrupt);
    UndoOpen(fb, key_count >= 1);
    return;
  }
  if (!CheckDataCounts(*fb).ok()) {
    UndoOpen(fb, key_count >= 1);
    return;
  }
  fb->update_mark = false;
  if (!HeapHasRoom(kListNodeHeapSize)) {
    (void)Fail(kNoMemoryForFileblockOnOpen);
    UndoOpen(fb, key_count >= 1);
    return;
  }
  HeapTake(kListNodeHeapSize);
  FileblockDescriptor& open = *fb;
  FileblockList().push_back(std::move(fb));
  handle = &open;

  AssignFileName(open.dialog, MakeFileName(names.data, "DIA"));
  if (Status s = FileOpen(open.dialog); !s.ok()) {
    if (s.code() == kFileNotFound) {
      ResetStatus();
      return;
    }
    CloseFileblock(handle);
    ResetStatus();
    (void)Fail(s.code());
    return;
  }
  RepairFileblock(open);
  if (!EngineOK) {
    const std::int16_t status = EngineStatus;
    ResetStatus();
    (void)FileClose(open.dialog);
    CloseFileblock(handle);
    ResetStatus();
    (void)Fail(status);
    return;
  }
  Status done = FileClose(open.dialog);
  if (done.ok()) done = FileErase(open.dialog);
  if (!done.ok()) {
    CloseFileblock(handle);
    ResetStatus();
    (void)Fail(done.code());
  }
}

}  // namespace zelk::fileblock
