#ifndef ZELK_IMPORTER_ZELK_LAYOUT_H_
#define ZELK_IMPORTER_ZELK_LAYOUT_H_

// The shape of a ZELK database as zelkload creates it: 1071-byte records and five keys, and
// what a stored record must look like. The screens, the batch load and the database check
// all use these.

#include <cstdint>
#include <string>

#include "fileblock/engine.h"

namespace zelk::importer {

constexpr std::int16_t kZelkKeyCount = 5;
// (KeyLen, KeyOption) of keys 1 to 5.
inline constexpr fileblock::KeyTableEntry kZelkKeyTable[kZelkKeyCount] = {
    {20, 1}, {25, 1}, {30, 1}, {20, 1}, {15, 1}};

// Checks one stored 1071-byte record: link word 0, the reserved bytes zero, and in every
// field slot a length byte within the field's capacity and only zero bytes after the text.
// Returns the first fault found ("link word is not 0", "reserved bytes 634 to 644 are not
// zero", "T1 length byte 71 is above 70", "T1 has non-zero bytes after its text"), or an
// empty text for a sound record.
std::string CheckZelkRecord(const std::uint8_t* record);

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_ZELK_LAYOUT_H_
