// CreateFileblock: a new, empty database (NAME.DAT, and NAME.IX when it has keys).

#include "common/file_names.h"
#include "fileblock/data_format.h"
#include "fileblock/engine.h"
#include "fileblock/file_names.h"
#include "fileblock/fileblock_descriptor.h"
#include "fileblock/heap_model.h"
#include "fileblock/index_format.h"

namespace zelk::fileblock {
namespace {

// Removes whatever a failed creation had made, so no partly created database remains, and
// returns `failure` (the clean-up's own failures are ignored).
Status UndoCreate(std::unique_ptr<FileblockDescriptor>& fb, Fileblock& handle, bool index_created,
                  Status failure) {
  // The sections and both files are reached through the descriptor, so it goes last, and `handle`,
  // which points at it, is cleared right after.
  FreeSections(*fb);
  if (index_created) {
    (void)FileClose(fb->index);
    (void)FileErase(fb->index);
  }
  (void)FileClose(fb->data);
  (void)FileErase(fb->data);
  FreeDescriptor(fb);
  handle = nullptr;
  return failure;
}

Status CreateSteps(Fileblock& handle, std::string_view name, std::int32_t record_length,
                   std::int16_t key_count, const KeyTableEntry* table) {
  const FileblockNames names = SplitFileblockName(CleanFileblockName(name));
  if (record_length < kMinRecordLength) return Status(kRecordLengthOutOfRange);
  if (key_count < 0 || key_count > kMaxKeys || (key_count > 0 && table == nullptr)) {
    return Status(kInvalidNumberOfKeys);
  }
  if (!HeapHasRoom(kDescriptorHeapSize)) return Status(kNoMemoryForFileblockOnCreate);
  HeapTake(kDescriptorHeapSize);
  auto fb = std::make_unique<FileblockDescriptor>();
  handle = fb.get();

  // A dialog file left from an earlier database of the name must not be replayed into this
  // one; that there is none to erase is no failure.
  AssignFileName(fb->dialog, MakeFileName(names.data, "DIA"));
  (void)FileErase(fb->dialog);

  if (!HeapHasRoom(SectionsHeapSize(key_count))) {
    FreeDescriptor(fb);
    handle = nullptr;
    return Status(kNoMemoryForSectionsOnCreate);
  }
  fb->save_mode = false;
  AssignFileName(fb->data, MakeFileName(names.data, "DAT"));
  if (Status s = FileCreate(fb->data); !s.ok()) {
    FreeDescriptor(fb);
    handle = nullptr;
    return s;
  }
  // The new database is this program's from its first byte: no other writer opens it before
  // the close.
  if (Status s = FileLock(fb->data, true); !s.ok()) return UndoCreate(fb, handle, false, s);
  AssignFileName(fb->index, MakeFileName(names.index, "IX"));
  bool index_created = false;
  if (key_count >= 1) {
    if (Status s = FileCreate(fb->index); !s.ok()) return UndoCreate(fb, handle, false, s);
    index_created = true;
  } else {
    // An index file of an earlier database with keys would contradict this one.
    (void)FileErase(fb->index);
  }

  AllocateSections(*fb, key_count);
  SectionDescriptor& s0 = fb->sections[0];
  s0.free_head = kEndOfChain;
  s0.free_count = 0;
  s0.slot_count = 0;
  s0.record_length = record_length;
  s0.header_dirty = true;
  s0.slot_reused = true;
  fb->update_mark = true;

  DataHeader provisional;
  provisional.free_head = 0;
  provisional.update_flag = 1;
  const DataHeaderBytes header = EncodeDataHeader(provisional);
  if (Status s = FileFillAt(fb->data, 0, record_length); !s.ok()) {
    return UndoCreate(fb, handle, index_created, s);
  }
  if (Status s = FileWriteAt(fb->data, 0, kDataHeaderSize, header.data()); !s.ok()) {
    return UndoCreate(fb, handle, index_created, s);
  }

  fb->key_count = static_cast<std::int8_t>(key_count);
  fb->row_size = 0;
  fb->row_count = 0;
  for (int i = 1; i <= key_count; ++i) {
    const KeyTableEntry& entry = table[i - 1];
    if (entry.KeyLen < kMinKeyLen || entry.KeyLen > kMaxKeyLen) {
      return UndoCreate(fb, handle, index_created, Status(kKeyLengthTooLong));
    }
    SectionDescriptor& key = fb->sections[i];
    key.key_len = entry.KeyLen;
    key.record_length = PageSizeFor(entry.KeyLen);
    key.row_offset = fb->row_size;
    fb->row_size += key.record_length;
    key.reserved_ref = 0;
    key.free_head = kEndOfChain;
    key.free_count = 0;
    key.slot_count = 0;
    key.reserved_count = 0;
    key.key_option = entry.KeyOption;
    key.slot_reused = true;
    key.header_dirty = true;
  }
  if (key_count >= 1) {
    if (Status s = FileFillAt(fb->index, 0, fb->row_size); !s.ok()) {
      return UndoCreate(fb, handle, index_created, s);
    }
  }
  if (!HeapHasRoom(kListNodeHeapSize)) {
    return UndoCreate(fb, handle, index_created, Status(kNoMemoryForFileblockOnCreate));
  }
  // The new names in their folder are committed, so a power cut does not take the files away
  // after their first close. The index file's folder is committed too when it is another one.
  if (Status s = FileSyncFolder(fb->data); !s.ok()) return UndoCreate(fb, handle, index_created, s);
  if (index_created && DirectoryPart(fb->index.name) != DirectoryPart(fb->data.name)) {
    if (Status s = FileSyncFolder(fb->index); !s.ok()) {
      return UndoCreate(fb, handle, index_created, s);
    }
  }
  HeapTake(kListNodeHeapSize);
  FileblockList().push_back(std::move(fb));
  return Status::Ok();
}

}  // namespace

void CreateFileblock(Fileblock& handle, std::string_view name, std::int32_t record_length,
                     std::int16_t key_count, const KeyTableEntry* table) {
  EngineCall call;
  call.Finish(CreateSteps(handle, name, record_length, key_count, table));
}

}  // namespace zelk::fileblock
