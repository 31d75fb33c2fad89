// OpenFileblock: opens NAME.DAT and NAME.IX with all their checks, and replays NAME.DIA when
// it exists.

#include "fileblock/close_fileblock.h"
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

// Closes what a failed open had opened and frees it; returns `failure` (the clean-up's own
// failures are ignored).
Status UndoOpen(std::unique_ptr<FileblockDescriptor>& fb, bool index_open, Status failure) {
  if (index_open) (void)FileClose(fb->index);
  (void)FileClose(fb->data);
  FreeDescriptor(fb);
  return failure;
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
  return fits ? Status::Ok() : Status(kDataFileCorrupt);
}

// Replays and then erases NAME.DIA of the just opened fileblock `open` when there is one. On a
// failure the fileblock is closed again and the failure returned.
Status ReplayDialogFile(Fileblock& handle, FileblockDescriptor& open, const FileblockNames& names) {
  AssignFileName(open.dialog, MakeFileName(names.data, "DIA"));
  if (Status s = FileOpen(open.dialog); !s.ok()) {
    if (s.code() == kFileNotFound) return Status::Ok();  // closed correctly: nothing to replay
    (void)CloseOpenFileblock(handle);
    return s;
  }
  if (Status s = RepairFileblock(open); !s.ok()) {
    (void)FileClose(open.dialog);
    (void)CloseOpenFileblock(handle);
    return s;
  }
  Status done = FileClose(open.dialog);
  if (done.ok()) done = FileErase(open.dialog);
  if (!done.ok()) (void)CloseOpenFileblock(handle);
  return done;
}

Status OpenSteps(Fileblock& handle, std::string_view name) {
  const FileblockNames names = SplitFileblockName(CleanFileblockName(name));
  if (IsOpenFileblock(handle)) return Status(kAlreadyOpened);
  if (!HeapHasRoom(kDescriptorHeapSize)) return Status(kNoMemoryForFileblockOnOpen);
  HeapTake(kDescriptorHeapSize);
  auto fb = std::make_unique<FileblockDescriptor>();
  fb->save_mode = false;

  AssignFileName(fb->data, MakeFileName(names.data, "DAT"));
  if (Status s = FileOpen(fb->data); !s.ok()) {
    FreeDescriptor(fb);
    return s;
  }
  // One writer at a time: the lock is held from here until the close.
  if (Status s = FileLock(fb->data, true); !s.ok()) return UndoOpen(fb, false, s);
  SectionDescriptor provisional;
  std::int8_t key_count = 0;
  std::uint8_t update_flag = 0;
  if (Status s = ReadDataHeader(*fb, provisional, key_count, update_flag); !s.ok()) {
    return UndoOpen(fb, false, s);
  }
  // A key count byte of 128 to 255 reads as negative and has no meaning either.
  if (key_count > kMaxKeys || key_count < 0) return UndoOpen(fb, false, Status(kTooManyKeys));
  if (!HeapHasRoom(SectionsHeapSize(key_count))) {
    return UndoOpen(fb, false, Status(kNoMemoryForSectionsOnOpen));
  }
  if (key_count >= 1) {
    AssignFileName(fb->index, MakeFileName(names.index, "IX"));
    if (Status s = FileOpen(fb->index); !s.ok()) {
      if (s.code() == kTooManyOpenFiles) return UndoOpen(fb, false, s);
      // The status is the engine's; the cause says what was wrong with the index file.
      const Status corrupt(kIndexProbablyCorrupt);
      if (s.code() == kFileNotFound) {
        (void)Because(corrupt, CauseKind::kIndexMissing, 0, fb->index.name);
      } else if (EngineCause.kind != CauseKind::kNone) {
        EngineCause.status = corrupt.code();
      }
      return UndoOpen(fb, false, corrupt);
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
    if (Status s = ReadKeyHeader(*fb, k); !s.ok()) return UndoOpen(fb, true, s);
    const int key_len = KeyLenFor(key.record_length);
    if (key_len == 0) return UndoOpen(fb, true, Status(kPageSizeIncompatible));
    key.key_len = static_cast<std::uint8_t>(key_len);
    fb->row_size += key.record_length;
    if (key.slot_count > fb->row_count) fb->row_count = key.slot_count;
    key.header_dirty = false;
    key.slot_reused = false;
  }
  if (update_flag != 0) {
    const Status flagged =
        Because(Status(kIndexProbablyCorrupt), CauseKind::kNotClosedCorrectly, 0, fb->data.name);
    return UndoOpen(fb, key_count >= 1, flagged);
  }
  if (Status s = CheckDataCounts(*fb); !s.ok()) return UndoOpen(fb, key_count >= 1, s);
  fb->update_mark = false;
  if (!HeapHasRoom(kListNodeHeapSize)) {
    return UndoOpen(fb, key_count >= 1, Status(kNoMemoryForFileblockOnOpen));
  }
  HeapTake(kListNodeHeapSize);
  FileblockDescriptor& open = *fb;
  FileblockList().push_back(std::move(fb));
  handle = &open;
  return ReplayDialogFile(handle, open, names);
}

}  // namespace

void OpenFileblock(Fileblock& handle, std::string_view name) {
  EngineCall call;
  call.Finish(OpenSteps(handle, name));
}

}  // namespace zelk::fileblock
