#include "fileblock/repair.h"

#include <array>

#include "fileblock/byte_order.h"
#include "fileblock/data_format.h"
#include "fileblock/dialog_format.h"
#include "fileblock/index_format.h"
#include "fileblock/pagestack.h"
#include "fileblock/section_headers.h"

namespace zelk::fileblock {
namespace {

// True when [offset, offset + count) lies inside the file as it is now: a repair puts back
// images of slots and pages that exist and never makes a file longer.
bool InsideFile(FileRecord& file, std::int64_t offset, std::int64_t count) {
  std::int64_t length = 0;
  if (!FileLength(file, length).ok()) return false;
  return offset >= 0 && offset + count <= length;
}

// The repair reads the dialog file twice: a check pass reads and checks every entry and writes
// nothing, and only when it finds no bad entry does the apply pass read them again and write
// them. A dialog file with a bad entry thus changes no byte of the data or index file.
enum class Pass { kCheck, kApply };

Status ReplayPage(FileblockDescriptor& fb, int n, Pass pass) {
  PageBuffer* buffer = ThePagestack().head;
  if (buffer == nullptr) return Status(kRepairFailed);
  // The check pass reads the entry into a scratch image and leaves the Pagestack alone.
  std::array<std::uint8_t, kPageImageRoom> scratch;
  std::uint8_t* image = scratch.data();
  if (pass == Pass::kApply) {
    if (buffer->dirty && buffer->owner != nullptr) {
      if (Status s = WritePage(*buffer, true); !s.ok()) return s;
    }
    buffer->owner = nullptr;
    image = buffer->image.data();
  }
  std::uint8_t key_word[kDialogKeyNumberSize];
  if (Status s = FileReadExact(fb.dialog, key_word, kDialogKeyNumberSize); !s.ok()) return s;
  const int k = key_word[0];
  if (k < 1 || k > fb.key_count) return Status(kRepairFailed);
  PutInt16LE(image, static_cast<std::int16_t>(n));
  const int key_len = fb.sections[k].key_len;
  const std::int32_t size = PackedPageSize(n, key_len);
  if (Status s = FileReadExact(fb.dialog, image + 4, static_cast<std::uint16_t>(size + 4));
      !s.ok()) {
    return s;
  }
  const std::int32_t page_number = GetInt32LE(image + size);
  for (int i = 0; i < 4; ++i) image[2 + i] = image[size + 4 + i];
  const std::int64_t offset = SectionSlotOffset(fb, k, page_number);
  if (page_number < 1 || offset < 0 || !InsideFile(fb.index, offset, size)) {
    return Status(kRepairFailed);
  }
  if (pass == Pass::kCheck) return Status::Ok();
  buffer->key_number = static_cast<std::int8_t>(k);
  buffer->page_number = page_number;
  buffer->owner = &fb;
  buffer->dirty = false;
  UnpackPage(image, key_len);
  const Status s = WritePage(*buffer, true);
  buffer->owner = nullptr;
  return s;
}

// The values of a section-0 image must describe this data file: the same record length and
// key count, and counts whose slots all lie inside the file.
bool DataImageFits(FileblockDescriptor& fb, const DataHeader& h) {
  const SectionDescriptor& s0 = fb.sections[0];
  if (h.record_length != s0.record_length || h.key_count != fb.key_count) return false;
  if (h.slot_count < 0 || h.free_count < 0 || h.free_count > h.slot_count) return false;
  if (h.free_head < kEndOfChain || h.free_head > h.slot_count) return false;
  const std::int64_t end = SlotOffset(h.slot_count, s0.record_length);
  return end >= 0 && InsideFile(fb.data, end, s0.record_length);
}

Status ReplayHeader(FileblockDescriptor& fb, Pass pass) {
  std::array<std::uint8_t, kDialogHeaderRestSize> rest{};
  if (Status s = FileReadExact(fb.dialog, rest.data(), kDialogHeaderRestSize); !s.ok()) return s;
  const int section = GetInt16LE(&rest[kDialogSectionOffset]);
  if (section < 0 || section > fb.key_count) return Status(kRepairFailed);
  const std::uint8_t* image = &rest[kDialogImageOffset];
  const std::int32_t link = GetInt32LE(&rest[kDialogLinkOffset]);
  const std::int32_t image_free_head = GetInt32LE(image);
  SectionDescriptor& target = fb.sections[section];
  DataHeader data_image;
  KeyHeader key_image;
  if (section == 0) {
    data_image = DecodeDataHeader(image);
    if (!DataImageFits(fb, data_image)) return Status(kRepairFailed);
  } else {
    key_image = DecodeKeyHeader(image);
    if (key_image.page_size != target.record_length) return Status(kRepairFailed);
  }
  if (link != kNoLinkToRestore) {
    const std::int64_t offset = SectionSlotOffset(fb, section, image_free_head);
    if (image_free_head < 1 || offset < 0 || !InsideFile(SectionFile(fb, section), offset, 4)) {
      return Status(kRepairFailed);
    }
  }
  if (pass == Pass::kCheck) return Status::Ok();
  if (link != kNoLinkToRestore) {
    target.free_head = link;
    if (Status s = PutOnFreeChain(fb, section, image_free_head); !s.ok()) return s;
  }
  if (section == 0) {
    target.free_head = data_image.free_head;
    target.free_count = data_image.free_count;
    target.slot_count = data_image.slot_count;
    target.record_length = data_image.record_length;
    fb.key_count = data_image.key_count;
    if (Status s = WriteDataHeader(fb, 0); !s.ok()) return s;
  } else {
    SetSectionFromKeyHeader(target, key_image);
    if (Status s = WriteKeyHeader(fb, section); !s.ok()) return s;
  }
  target.header_dirty = false;
  return Status::Ok();
}

// Cuts the dialog file back to its first byte and commits it.
Status CutDialog(FileblockDescriptor& fb) {
  if (Status s = FileWriteAt(fb.dialog, kDialogFirstEntry, 0, nullptr); !s.ok()) return s;
  bool reopened = false;
  if (Status s = FileFlush(fb.dialog, &reopened); !s.ok()) return s;
  if (reopened) return FileSeekEnd(fb.dialog);
  return Status::Ok();
}

// One pass over the entries from byte 1 on. `reached_end` tells that the end entry was read;
// otherwise the status says why the pass stopped (10070 when the dialog file ends early).
struct PassEnd {
  bool reached_end = false;
  Status status;
};

PassEnd ReplayEntries(FileblockDescriptor& fb, Pass pass) {
  PassEnd end;
  if (end.status = FileSeek(fb.dialog, kDialogFirstEntry); !end.status.ok()) return end;
  while (true) {
    std::uint8_t type_word[kDialogTypeSize];
    end.status = FileReadExact(fb.dialog, type_word, kDialogTypeSize);
    if (!end.status.ok()) return end;
    const int type = GetInt16LE(type_word);
    if (type >= 1 && type <= kMaxItems) {
      end.status = ReplayPage(fb, type, pass);
    } else if (type == kDialogHeaderEntry) {
      end.status = ReplayHeader(fb, pass);
    } else if (type == kDialogEnd) {
      end.reached_end = true;
      return end;
    } else {
      end.status = Status(kRepairFailed);
    }
    if (!end.status.ok()) return end;
  }
}

// A pass that neither reached the end entry nor ran into the end of the dialog file failed.
bool Failed(const PassEnd& end) { return !end.reached_end && end.status.code() != kFileReadError; }

}  // namespace

Status RepairFileblock(FileblockDescriptor& fb) {
  DiscardPages(fb);
  if (Failed(ReplayEntries(fb, Pass::kCheck))) return Status(kRepairFailed);
  const PassEnd applied = ReplayEntries(fb, Pass::kApply);
  if (applied.reached_end) {
    const bool committed = WriteDataHeader(fb, 0).ok() && FileFlush(fb.data).ok() &&
                           (fb.key_count < 1 || FileFlush(fb.index).ok());
    fb.sections[0].header_dirty = false;
    if (!committed) return Status(kRepairFailed);
  } else if (Failed(applied)) {
    return Status(kRepairFailed);
  }
  return CutDialog(fb).ok() ? Status::Ok() : Status(kRepairFailed);
}

}  // namespace zelk::fileblock
