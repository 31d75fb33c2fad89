// The 1071 bytes of a stored record, built from the field buffers.

#include "importer/reference_record.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk::importer {
namespace {

using zex::Field;

std::size_t Offset(Field f) { return kSlotOffset[static_cast<std::size_t>(f)]; }

TEST(ReferenceRecordTest, EmptyFieldsGiveAllZeroRecord) {
  FieldBuffers fields;
  ReferenceRecord record;
  // A new record is zero already, so the buffer is dirtied first; the zeros found afterwards can
  // only come from BuildRecord.
  record.bytes.fill(0xAA);
  BuildRecord(fields, record);
  for (std::size_t i = 0; i < kRecordLength; ++i) ASSERT_EQ(record.bytes[i], 0) << "byte " << i;
}

TEST(ReferenceRecordTest, SlotOffsetsMatchTheStoredLayout) {
  // Each field's length byte, set to a distinct text length, lands at its documented offset.
  const struct {
    Field field;
    // Written out as numbers and not taken from kSlotOffset, so that a change to that table fails
    // here.
    std::size_t offset;
  } layout[] = {
      {zex::kA1, 4},   {zex::kA2, 75},  {zex::kT1, 146}, {zex::kT2, 217},
      {zex::kT3, 288}, {zex::kPB, 359}, {zex::kP2, 430}, {zex::kCL, 501},
      {zex::kSU, 542}, {zex::kDE, 573}, {zex::kN1, 645}, {zex::kN2, 716},
      {zex::kN3, 787}, {zex::kN4, 858}, {zex::kN5, 929}, {zex::kN6, 1000},
  };
  FieldBuffers fields;
  for (int i = 0; i < zex::kFieldCount; ++i) {
    // Field i gets i + 1 copies of its own letter: "a" for A1, up to sixteen 'p' for N6. Since
    // both length and letter differ, two exchanged slots cannot go unnoticed.
    fields.Set(layout[i].field, std::string(static_cast<std::size_t>(i + 1), 'a' + i));
  }
  ReferenceRecord record;
  BuildRecord(fields, record);
  for (int i = 0; i < zex::kFieldCount; ++i) {
    const std::size_t at = layout[i].offset;
    // For CL, i is 7: byte 501 holds 8, bytes 502 to 509 hold 'h', and byte 510 is the first one
    // after the text and must be 0.
    EXPECT_EQ(record.bytes[at], i + 1) << zex::Info(layout[i].field).label;
    for (int k = 1; k <= i + 1; ++k) EXPECT_EQ(record.bytes[at + k], 'a' + i);
    EXPECT_EQ(record.bytes[at + i + 2], 0) << "byte after the text of field " << i;
  }
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(record.bytes[i], 0);
  for (std::size_t i = 634; i < 645; ++i) EXPECT_EQ(record.bytes[i], 0) << "reserved " << i;
}

TEST(ReferenceRecordTest, TextOfExactCapacityFillsTheSlot) {
  for (const auto& info : zex::kFields) {
    FieldBuffers fields;
    std::string text(info.capacity, 'x');
    // A last character of its own shows that the text arrives to its very end; with 'x'
    // throughout, a shift by one could pass.
    text.back() = 'z';
    fields.Set(info.field, text);
    ReferenceRecord record;
    BuildRecord(fields, record);
    const std::size_t at = Offset(info.field);
    EXPECT_EQ(record.bytes[at], info.capacity) << info.label;
    // The length byte stands at `at`, so the last character is at `at` + capacity and not one
    // before it.
    EXPECT_EQ(record.bytes[at + info.capacity], 'z') << info.label;
    // The next byte belongs to the next slot (or the reserved block): still zero.
    if (at + info.capacity + 1 < kRecordLength) {
      // N6 does not come here: 1000 + 70 + 1 is 1071, one past the last byte of the record.
      EXPECT_EQ(record.bytes[at + info.capacity + 1], 0) << info.label;
    }
  }
}

TEST(ReferenceRecordTest, LongerTextIsCutToTheCapacity) {
  FieldBuffers fields;
  fields.Set(zex::kCL, std::string(40, 'c') + "OVERFLOW");
  fields.Set(zex::kSU, std::string(30, 's') + "OVERFLOW");
  fields.Set(zex::kDE, std::string(60, 'd') + "OVERFLOW");
  fields.Set(zex::kT3, std::string(70, 't') + "OVERFLOW");
  // The cut is made in Set, so the buffers are already short before BuildRecord runs. Its own
  // limit is a second guard that these texts do not reach.
  EXPECT_EQ(fields.Get(zex::kCL), std::string(40, 'c'));
  EXPECT_EQ(fields.Get(zex::kSU), std::string(30, 's'));
  EXPECT_EQ(fields.Get(zex::kDE), std::string(60, 'd'));
  EXPECT_EQ(fields.Get(zex::kT3), std::string(70, 't'));
  ReferenceRecord record;
  BuildRecord(fields, record);
  EXPECT_EQ(record.bytes[501], 40);
  EXPECT_EQ(record.bytes[542], 30);
  EXPECT_EQ(record.bytes[573], 60);
  EXPECT_EQ(record.bytes[288], 70);
  // CL's 41 bytes end at 541: SU's length byte follows directly.
  EXPECT_EQ(record.bytes[541], 'c');
}

TEST(ReferenceRecordTest, OnlyN6SetOccupiesTheLastSlot) {
  FieldBuffers fields;
  std::string text;
  // Gives the bytes 0x80 to 0xC5, all with the top bit set. They must be stored unchanged, and the
  // record's unsigned bytes let them compare with 0x80 + i as positive numbers.
  for (int i = 0; i < 70; ++i) text.push_back(static_cast<char>(0x80 + i));  // CP437 bytes
  fields.Set(zex::kN6, text);
  ReferenceRecord record;
  BuildRecord(fields, record);
  EXPECT_EQ(record.bytes[1000], 70);
  // The last turn looks at byte 1070, the end of the record.
  for (std::size_t i = 0; i < 70; ++i) EXPECT_EQ(record.bytes[1001 + i], 0x80 + i);
  for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(record.bytes[i], 0) << "byte " << i;
}

TEST(ReferenceRecordTest, ShorterRecordLeavesNothingOfTheLongerOneBefore) {
  FieldBuffers fields;
  fields.Set(zex::kT1, std::string(70, 'L'));
  fields.Set(zex::kN3, "  blanks stay  ");
  ReferenceRecord record;
  BuildRecord(fields, record);
  fields.Set(zex::kT1, "short");
  // Setting an empty text only makes the length 0; the old characters stay in the buffer, but Get
  // no longer shows them.
  fields.Set(zex::kN3, "");
  BuildRecord(fields, record);
  EXPECT_EQ(record.bytes[146], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record.bytes[147]), 5), "short");
  // The length byte is at 146 and "short" fills 147 to 151, so 152 to 216 is the part of the slot
  // where the earlier 70 'L' would show.
  for (std::size_t i = 152; i < 217; ++i) EXPECT_EQ(record.bytes[i], 0) << "byte " << i;
  // Starts at the length byte itself, as nothing of N3 may remain.
  for (std::size_t i = 787; i < 858; ++i) EXPECT_EQ(record.bytes[i], 0) << "byte " << i;
}

TEST(ReferenceRecordTest, ClearFieldsEmptiesEveryBuffer) {
  FieldBuffers fields;
  for (const auto& info : zex::kFields) fields.Set(info.field, "text");
  ClearFields(fields);
  // ClearFields resets the lengths alone, which is enough because Get builds its view from them.
  for (const auto& info : zex::kFields) EXPECT_TRUE(fields.Get(info.field).empty()) << info.label;
}

}  // namespace
}  // namespace zelk::importer
