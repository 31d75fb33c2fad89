// What a sound stored ZELK record is, case by case.

#include "importer/zelk_layout.h"

#include <gtest/gtest.h>

#include <functional>

#include "importer/reference_record.h"

namespace zelk::importer {
namespace {

// A change to make to a built record and the exact text the checker must return for it; an empty
// fault means the record passes.
struct RecordCase {
  const char* what;
  std::function<void(ReferenceRecord&)> change;
  std::string fault;
};

TEST(ZelkLayoutTest, RecordFaults) {
  FieldBuffers fields;
  fields.Set(zex::kA1, "Smith, A.");
  // CL and N6 are filled to capacity, so the unchanged record also covers slots with no bytes left
  // after the text.
  fields.Set(zex::kCL, std::string(40, 'c'));
  fields.Set(zex::kN6, std::string(70, 'n'));
  ReferenceRecord built;
  BuildRecord(fields, built);
  const RecordCase kCases[] = {
      {"as built", [](ReferenceRecord&) {}, ""},
      {"all zero", [](ReferenceRecord& r) { r.bytes.fill(0); }, ""},
      {"link word", [](ReferenceRecord& r) { r.bytes[3] = 1; }, "link word is not 0"},
      {"reserved first", [](ReferenceRecord& r) { r.bytes[634] = 1; },
       "reserved bytes 634 to 644 are not zero"},
      {"reserved last", [](ReferenceRecord& r) { r.bytes[644] = 1; },
       "reserved bytes 634 to 644 are not zero"},
      {"length above capacity", [](ReferenceRecord& r) { r.bytes[146] = 71; },
       "T1 length byte 71 is above 70"},
      {"CL capacity 40", [](ReferenceRecord& r) { r.bytes[501] = 41; },
       "CL length byte 41 is above 40"},
      {"byte after the text", [](ReferenceRecord& r) { r.bytes[4 + 1 + 9] = 'x'; },
       "A1 has non-zero bytes after its text"},
      {"last byte of the record",
       [](ReferenceRecord& r) {
         // The slot's length byte is at 1000 and its 70 text bytes end at 1070. Length 69 leaves
         // 1070 just after the text, so a check that stopped one byte short would miss it.
         r.bytes[1000] = 69;
         r.bytes[1070] = 'x';
       },
       "N6 has non-zero bytes after its text"},
  };
  for (const RecordCase& c : kCases) {
    // Each case changes its own copy, so no fault carries over into the next.
    ReferenceRecord r = built;
    c.change(r);
    EXPECT_EQ(CheckZelkRecord(r.bytes.data()), c.fault) << c.what;
  }
}

}  // namespace
}  // namespace zelk::importer
