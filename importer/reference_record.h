#ifndef ZELK_IMPORTER_REFERENCE_RECORD_H_
#define ZELK_IMPORTER_REFERENCE_RECORD_H_

// The stored ZELK record: 1071 bytes that the database product reads, built by explicit
// offsets. Every text field is a length-prefixed slot of capacity + 1 bytes: byte 0 the length
// n, bytes 1..n the characters as they stood in the import text, the rest of the slot zero.
//
//   offset | size | contents
//   -------+------+------------------------------------------------------------
//      0   |   4  | link word, 32-bit 0 (the engine keeps its free-chain link here)
//      4   |  71  | A1  author, 1st line        (70)
//     75   |  71  | A2  author, 2nd line        (70)
//    146   |  71  | T1  title, 1st line         (70)
//    217   |  71  | T2  title, 2nd line         (70)
//    288   |  71  | T3  title, 3rd line         (70)
//    359   |  71  | PB  publisher               (70)
//    430   |  71  | P2  2nd publisher line      (70)
//    501   |  41  | CL  classification          (40)
//    542   |  31  | SU  subject                 (30)
//    573   |  61  | DE  descriptor/keyword      (60)
//    634   |  11  | reserved, always zero
//    645   |  71  | N1 .. N6 notes, 71 bytes each, the last ending at byte 1070
//
// Note the order: CL, SU and DE come before the reserved block, and the notes after it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/zex_format.h"

namespace zelk::importer {

constexpr std::size_t kRecordLength = 1071;
constexpr std::size_t kLinkOffset = 0;
constexpr std::size_t kLinkSize = 4;
constexpr std::size_t kReservedOffset = 634;
constexpr std::size_t kReservedSize = 11;

// Where each field's slot begins, indexed by zex::Field.
constexpr std::array<std::size_t, zex::kFieldCount> kSlotOffset = {
    4,     // A1
    75,    // A2
    146,   // T1
    217,   // T2
    288,   // T3
    359,   // PB
    430,   // P2
    501,   // CL
    542,   // SU
    573,   // DE
    645,   // N1
    716,   // N2
    787,   // N3
    858,   // N4
    929,   // N5
    1000,  // N6
};

constexpr std::size_t SlotSize(zex::Field f) { return zex::Info(f).capacity + 1; }

// The slots follow one another without gaps, the reserved block sits between DE and N1, and
// the last slot ends exactly at the end of the record.
constexpr bool SlotsAreContiguous() {
  std::size_t next = kLinkOffset + kLinkSize;
  for (int i = 0; i < zex::kFieldCount; ++i) {
    auto f = static_cast<zex::Field>(i);
    if (kSlotOffset[i] != next) return false;
    next = kSlotOffset[i] + SlotSize(f);
    if (f == zex::kDE) {
      if (next != kReservedOffset) return false;
      next += kReservedSize;
    }
  }
  return next == kRecordLength;
}
static_assert(SlotsAreContiguous(), "record slots must tile the 1071 bytes exactly");
static_assert(kSlotOffset[zex::kCL] == 501 && kSlotOffset[zex::kSU] == 542 &&
              kSlotOffset[zex::kDE] == 573 && kSlotOffset[zex::kN1] == 645);

// The record buffer, reused for every record.
struct ReferenceRecord {
  std::array<std::uint8_t, kRecordLength> bytes{};
};

// The text of the record being read, one bounded buffer per label, with the capacities of
// the stored slots (so nothing longer can ever reach a slot).
class FieldBuffers {
 public:
  static constexpr std::size_t kWidest = 70;

  // Replaces the text of field `f`, cut to its capacity.
  void Set(zex::Field f, std::string_view text);
  std::string_view Get(zex::Field f) const {
    const auto i = static_cast<std::size_t>(f);
    return std::string_view(texts_[i].data(), lengths_[i]);
  }

 private:
  friend void ClearFields(FieldBuffers& fields);

  // Sixteen length-prefixed texts; every buffer is 70 bytes wide and Set keeps CL, SU and
  // DE to 40, 30 and 60, so nothing longer than its slot can reach the record.
  std::array<std::uint8_t, zex::kFieldCount> lengths_{};
  std::array<std::array<char, kWidest>, zex::kFieldCount> texts_{};
};

// Makes all sixteen field buffers empty.
void ClearFields(FieldBuffers& fields);

// Fills `record` from the field buffers: all 1071 bytes zeroed, link word 0, each field's
// length byte and characters in its slot, reserved bytes left zero. Cannot fail.
void BuildRecord(const FieldBuffers& fields, ReferenceRecord& record);

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_REFERENCE_RECORD_H_
