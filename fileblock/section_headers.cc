/*
 * Moves section headers between the open fileblock's descriptor and its two files, and pushes
 * freed slots or pages onto their chains. Reads go from raw bytes through a decoded header into a
 * section, and writes go the other way. The section number picks the file: section 0 sits at
 * offset 0 of the data file, a key at its row_offset in the index file, so row_offset must be set
 * before a key's functions are called.
 */
#include "fileblock/section_headers.h"

#include "fileblock/byte_order.h"
#include "fileblock/data_format.h"
#include "fileblock/index_format.h"

namespace zelk::fileblock {

Status ReadDataHeader(FileblockDescriptor& fb, SectionDescriptor& section, std::int8_t& key_count,
                      std::uint8_t& update_flag) {
  // The arguments are assigned only after the whole header has been read, so a failed read leaves
  // them unchanged.
  DataHeaderBytes bytes{};
  if (Status s = FileReadAt(fb.data, 0, kDataHeaderSize, bytes.data()); !s.ok()) return s;
  const DataHeader h = DecodeDataHeader(bytes.data());
  section.free_head = h.free_head;
  section.free_count = h.free_count;
  section.slot_count = h.slot_count;
  section.record_length = h.record_length;
  key_count = h.key_count;
  update_flag = h.update_flag;
  return Status::Ok();
}

Status WriteDataHeader(FileblockDescriptor& fb, std::uint8_t update_flag) {
  const SectionDescriptor& s0 = fb.sections[0];
  DataHeader h;
  h.free_head = s0.free_head;
  h.free_count = s0.free_count;
  h.slot_count = s0.slot_count;
  h.record_length = s0.record_length;
  h.key_count = fb.key_count;
  h.update_flag = update_flag;
  const DataHeaderBytes bytes = EncodeDataHeader(h);
  return FileWriteAt(fb.data, 0, kDataHeaderSize, bytes.data());
}

Status MarkUpdating(FileblockDescriptor& fb) {
  if (fb.update_mark) return Status::Ok();
  // In save mode this step writes nothing and only sets the mark.
  if (!fb.save_mode) {
    const std::uint8_t one = 1;
    if (Status s = FileWriteAt(fb.data, kUpdateFlagOffset, 1, &one); !s.ok()) return s;
  }
  fb.update_mark = true;
  return Status::Ok();
}

// row_offset is not part of the header and stays as it is. WriteKeyHeader copies the same seven
// fields back, so a new field has to go into both.
void SetSectionFromKeyHeader(SectionDescriptor& section, const KeyHeader& header) {
  section.free_head = header.free_head;
  section.free_count = header.free_count;
  section.slot_count = header.page_count;
  section.record_length = header.page_size;
  section.reserved_count = header.reserved_count;
  section.key_option = header.key_option;
  section.reserved_ref = header.reserved_ref;
}

Status ReadKeyHeader(FileblockDescriptor& fb, int k) {
  SectionDescriptor& section = fb.sections[k];
  KeyHeaderBytes bytes{};
  if (Status s = FileReadAt(fb.index, section.row_offset, kKeyHeaderSize, bytes.data()); !s.ok()) {
    return s;
  }
  SetSectionFromKeyHeader(section, DecodeKeyHeader(bytes.data()));
  return Status::Ok();
}

Status WriteKeyHeader(FileblockDescriptor& fb, int k) {
  const SectionDescriptor& section = fb.sections[k];
  KeyHeader h;
  h.free_head = section.free_head;
  h.free_count = section.free_count;
  h.page_count = section.slot_count;
  h.page_size = section.record_length;
  h.reserved_count = section.reserved_count;
  h.key_option = section.key_option;
  h.reserved_ref = section.reserved_ref;
  const KeyHeaderBytes bytes = EncodeKeyHeader(h);
  return FileWriteAt(fb.index, section.row_offset, kKeyHeaderSize, bytes.data());
}

std::int64_t SectionSlotOffset(const FileblockDescriptor& fb, int s, std::int64_t n) {
  if (s == 0) return SlotOffset(n, fb.sections[0].record_length);
  const SectionDescriptor& key = fb.sections[s];
  if (n < 0) return -1;
  // Each row holds one page of every key, so page n lies n rows on. With a row of 9640 bytes and
  // row_offset 1804, page 3 starts at 3 * 9640 + 1804 = 30724. The product is taken in 64 bits, so
  // it cannot overflow before the range check.
  const std::int64_t offset = n * static_cast<std::int64_t>(fb.row_size) + key.row_offset;
  return RangeFits(offset, key.record_length) ? offset : -1;
}

FileRecord& SectionFile(FileblockDescriptor& fb, int s) { return s == 0 ? fb.data : fb.index; }

Status PutOnFreeChain(FileblockDescriptor& fb, int s, std::int32_t n) {
  SectionDescriptor& section = fb.sections[s];
  section.header_dirty = true;
  const std::int64_t offset = SectionSlotOffset(fb, s, n);
  if (offset < 0) return Status(kDataFileCorrupt);
  std::uint8_t link[4];
  PutInt32LE(link, section.free_head);
  // The cast loses nothing, because SectionSlotOffset has already refused offsets beyond 31 bits.
  if (Status st = FileWriteAt(SectionFile(fb, s), static_cast<std::int32_t>(offset), 4, link);
      !st.ok()) {
    return st;
  }
  // The head moves only once the link is on disk, or the chain would lead into a slot that does
  // not point to the rest. With head 7, freeing 12 stores 7 in slot 12 and makes 12 the head.
  section.free_head = n;
  section.free_count = WrapAdd(section.free_count, 1);
  return Status::Ok();
}

}  // namespace zelk::fileblock
