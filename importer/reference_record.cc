#include "importer/reference_record.h"

#include <cstring>

namespace zelk::importer {

void FieldBuffers::Set(zex::Field f, std::string_view text) {
  const auto i = static_cast<std::size_t>(f);
  const std::size_t cap = zex::Info(f).capacity;
  const std::size_t n = text.size() < cap ? text.size() : cap;
  if (n != 0) std::memcpy(texts_[i].data(), text.data(), n);
  lengths_[i] = static_cast<std::uint8_t>(n);
}

void ClearFields(FieldBuffers& fields) { fields.lengths_.fill(0); }

void BuildRecord(const FieldBuffers& fields, ReferenceRecord& record) {
  // Zeroing the whole buffer first means nothing of a longer earlier record survives behind
  // a shorter field, and the link word and reserved bytes are zero without further writes.
  record.bytes.fill(0);
  for (int i = 0; i < zex::kFieldCount; ++i) {
    auto f = static_cast<zex::Field>(i);
    std::string_view text = fields.Get(f);
    std::size_t n = text.size();
    if (n > zex::Info(f).capacity) n = zex::Info(f).capacity;  // never past the slot
    std::uint8_t* slot = record.bytes.data() + kSlotOffset[i];
    slot[0] = static_cast<std::uint8_t>(n);
    if (n != 0) std::memcpy(slot + 1, text.data(), n);
  }
}

}  // namespace zelk::importer
