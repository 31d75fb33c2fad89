#include "fileblock/add_record.h"

#include "fileblock/byte_order.h"
#include "fileblock/data_format.h"
#include "fileblock/engine.h"
#include "fileblock/section_headers.h"

namespace zelk::fileblock {

Status NewRecordSlot(FileblockDescriptor& fb, int s, std::int32_t& number) {
  SectionDescriptor& section = fb.sections[s];
  section.header_dirty = true;
  if (section.free_head != kEndOfChain) {
    number = section.free_head;
    // Slot 0 is the header: its bytes 0 to 3 are the FreeHead on disk, not a link, so a
    // chain that leads there is refused before it moves. Taking that "link" would put a
    // stored slot back at the head, and the next load would overwrite its record.
    if (section.free_head == 0) return Status(kWriteToRecordZero);
    // The head must name an existing slot.
    const std::int64_t offset = SectionSlotOffset(fb, s, section.free_head);
    if (section.free_head < 0 || section.free_head > section.slot_count || offset < 0) {
      return Status(kDataFileCorrupt);
    }
    std::uint8_t link[4];
    if (Status st = FileReadAt(SectionFile(fb, s), static_cast<std::int32_t>(offset), 4, link);
        !st.ok()) {
      return st;
    }
    section.free_head = GetInt32LE(link);
    section.slot_reused = true;
    section.free_count = WrapAdd(section.free_count, -1);
    return Status::Ok();
  }
  const std::int64_t next = static_cast<std::int64_t>(section.slot_count) + 1;
  if (next < 0) return Status(kDataFileCorrupt);
  // A slot that would end past 2^31 - 1: the file is full, not damaged.
  if (SectionSlotOffset(fb, s, next) < 0) return Status(s == 0 ? kDataFileFull : kDataFileCorrupt);
  if (s > 0 && next > fb.row_count) {
    const std::int64_t row = (static_cast<std::int64_t>(fb.row_count) + 1) * fb.row_size;
    if (!RangeFits(row, fb.row_size)) return Status(kDataFileCorrupt);
    if (Status st = FileFillAt(fb.index, static_cast<std::int32_t>(row), fb.row_size); !st.ok()) {
      return st;
    }
    ++fb.row_count;
  }
  section.slot_reused = false;
  section.slot_count = static_cast<std::int32_t>(next);
  number = section.slot_count;
  return Status::Ok();
}

Status PutRecord(FileblockDescriptor& fb, std::int32_t number, const std::uint8_t* record) {
  if (number == 0) return Status(kWriteToRecordZero);
  const SectionDescriptor& s0 = fb.sections[0];
  const std::int64_t offset = SlotOffset(number, s0.record_length);
  if (offset < 0) return Status(kDataFileCorrupt);
  if (Status s = MarkUpdating(fb); !s.ok()) return s;
  return FileWriteAt(fb.data, static_cast<std::int32_t>(offset), s0.record_length, record);
}

namespace {

// A failed write of a new slot may have left part of the slot in the file (a full disk takes
// what fits). The file is cut back to the slots it holds, (SlotCount + 1) x RecordLength, so
// its length matches the header the close will write. The write's failure stays the outcome;
// a failure of the cut itself is ignored.
void CutBackToSlots(FileblockDescriptor& fb) {
  const SectionDescriptor& s0 = fb.sections[0];
  const std::int64_t end = (static_cast<std::int64_t>(s0.slot_count) + 1) * s0.record_length;
  std::int64_t length = 0;
  if (RangeFits(end, 0) && FileLength(fb.data, length).ok() && length > end) {
    (void)FileWriteAt(fb.data, static_cast<std::int32_t>(end), 0, nullptr);
  }
}

Status AddSteps(Fileblock fb, RecordNumber& number, const std::uint8_t* record,
                std::size_t record_length) {
  if (!IsOpenFileblock(fb)) return Status(kFileblockNotOpen);
  SectionDescriptor& s0 = fb->sections[0];
  if (record == nullptr || s0.record_length <= 0 ||
      record_length != static_cast<std::size_t>(s0.record_length)) {
    return Status(kDataFileCorrupt);
  }
  if (Status s = MarkUpdating(*fb); !s.ok()) return s;
  if (Status s = NewRecordSlot(*fb, 0, number); !s.ok()) return s;
  const Status put = PutRecord(*fb, number, record);
  if (!put.ok() && !s0.slot_reused) {
    s0.slot_count = WrapAdd(s0.slot_count, -1);
    CutBackToSlots(*fb);
  }
  return put;
}

}  // namespace

void AddRecord(Fileblock fb, RecordNumber& number, const std::uint8_t* record,
               std::size_t record_length) {
  EngineCall call;
  call.Finish(AddSteps(fb, number, record, record_length));
}

std::int32_t RecordLengthOf(Fileblock fb) {
  return IsOpenFileblock(fb) ? fb->sections[0].record_length : 0;
}

}  // namespace zelk::fileblock
