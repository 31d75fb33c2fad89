/*
 * Checks one stored record from the link word through the reserved bytes to each field slot, and
 * returns at the first fault, so a record with several faults reports just one.
 */
#include "importer/zelk_layout.h"

#include "common/zex_format.h"
#include "importer/reference_record.h"

namespace zelk::importer {
namespace {

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

}  // namespace

std::string CheckZelkRecord(const std::uint8_t* record) {
  if (!AllZero(record + kLinkOffset, kLinkSize)) return "link word is not 0";
  if (!AllZero(record + kReservedOffset, kReservedSize))
    return "reserved bytes 634 to 644 are not zero";
  for (int i = 0; i < zex::kFieldCount; ++i) {
    const auto field = static_cast<zex::Field>(i);
    const zex::FieldInfo& info = zex::Info(field);
    const std::uint8_t* slot = record + kSlotOffset[static_cast<std::size_t>(i)];
    const std::string code(info.label.substr(0, 2));
    const std::size_t length = slot[0];
    if (length > info.capacity) {
      return code + " length byte " + std::to_string(length) + " is above " +
             std::to_string(info.capacity);
    }
    // The length check above keeps this subtraction from going below zero: capacity 70 and length
    // 9 leave 61 bytes to test, a full field none.
    if (!AllZero(slot + 1 + length, info.capacity - length))
      return code + " has non-zero bytes after its text";
  }
  return {};
}

}  // namespace zelk::importer
