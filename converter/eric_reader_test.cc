#include "converter/eric_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::Lines;

TEST(EricReaderTest, ARecordEndsAfterItsEndLabelLine) {
  ConversionResult result{};
  Lines zex = Convert("ERIC",
                      {"AU: Smith, John-Paul", "AU: Doe, Jane", "TI: A title",
                       "JN: journal of EDUCATION-research; V12  N3 P45-67 1991",
                       "AN: EJ123456 DE: *Teaching; Learning", "DTN: 143", "", "DTN: 200"},
                      "", &result);
  EXPECT_EQ(zex, (Lines{"**", "A1: Smith, John Paul  Doe, Jane", "T1: A title",
                        "PB: Journal Of Education Research; V12 N3 P45-67 1991",
                        "CL: EJ123456 DE: *Teaching; Learning", "DE: 3456 DE: Teaching Learning",
                        "**", "**"}));
  EXPECT_EQ(result.records_written, 2u);
  EXPECT_EQ(result.line_count, 8);
}

TEST(EricReaderTest, OtherLabelsOfTheEndLabelLineComeFirst) {
  Lines zex = Convert("ERIC", {"TI: Title DTN: 1", "AU: Next"});
  EXPECT_EQ(zex, (Lines{"**", "T1: Title DTN: 1", "**", "A1: Next", "**"}));
}

TEST(EricReaderTest, JournalWithoutSemicolonKeepsItsCase) {
  Lines zex = Convert("ERIC", {"JN: JOURNAL-OF  THINGS v1"});
  EXPECT_EQ(zex, (Lines{"**", "PB: JOURNAL-OF THINGS v1", "**"}));
}

TEST(EricReaderTest, DescriptorsLoseSemicolonsAndStarsAndKeepSixty) {
  Lines zex = Convert("ERIC", {"DE: *Elementary Education; *Teaching Methods; Reading "
                               "Instruction; Classroom Techniques"});
  EXPECT_EQ(zex,
            (Lines{"**", "DE: Elementary Education Teaching Methods Reading Instruction", "**"}));
}

TEST(EricReaderTest, TheLineAfterIsTakesTheNotes) {
  std::string abstract;
  for (int i = 0; i < 60; ++i) abstract += "abcdefghi ";  // 600 bytes
  ConversionResult result{};
  Lines zex =
      Convert("ERIC", {"TI: T1 text", "IS: RIEJAN91", "AB: " + abstract, "AU: Later"}, "", &result);
  EXPECT_EQ(result.line_count, 3);  // the abstract line is not counted
  std::string seven;
  for (int i = 0; i < 7; ++i) seven += (i ? " " : "") + std::string("abcdefghi");
  EXPECT_EQ(zex, (Lines{"**", "A1: Later", "T1: T1 text", "N1: " + seven, "N2: " + seven,
                        "N3: " + seven, "N4: " + seven, "N5: " + seven, "N6: " + seven, "**"}));
}

TEST(EricReaderTest, IsAsTheLastLineAddsNoNotes) {
  EXPECT_EQ(Convert("ERIC", {"TI: Title", "IS: RIE"}), (Lines{"**", "T1: Title", "**"}));
}

TEST(EricReaderTest, CtrlZEndsTheAbstractLineAndTheInput) {
  using testing::ConvertToLines;
  ConversionResult result{};
  EXPECT_EQ(ConvertToLines("ERIC",
                           "TI: Title\r\nIS: RIE\r\nAB: short abstract\x1A"
                           "AU: lost\r\n",
                           "", &result),
            (Lines{"**", "T1: Title", "N1: short abstract", "**"}));
  EXPECT_EQ(result.line_count, 2);
  // A Ctrl-Z right after the "IS:" line: the input is at its end, no notes.
  EXPECT_EQ(ConvertToLines("ERIC",
                           "TI: Title\r\nIS: RIE\r\n\x1A"
                           "AB: lost\r\n"),
            (Lines{"**", "T1: Title", "**"}));
  // An abstract line without a line end at the end of the file is still read.
  EXPECT_EQ(ConvertToLines("ERIC", "TI: Title\r\nIS: RIE\r\nAB: last words"),
            (Lines{"**", "T1: Title", "N1: last words", "**"}));
}

TEST(EricReaderTest, LabelPrecedenceFollowsTheTable) {
  // "AU:" is tested before "TI:", wherever they stand in the line.
  EXPECT_EQ(Convert("ERIC", {"TI: About AU: things"}), (Lines{"**", "A1: About AU: things", "**"}));
  // After the classification, "DE:" is tested before "IS:".
  EXPECT_EQ(Convert("ERIC", {"AN: IS: x DE: y", "AB: not an abstract"}),
            (Lines{"**", "CL: IS: x DE: y", "DE: x DE: y", "**"}));
}

}  // namespace
}  // namespace zelk::converter

namespace zelk::converter {
namespace {

TEST(EricReaderTest, AfterTheClassificationTheShortenedLineIsTested) {
  // No "DE:" after the classification: the "IS:" test still follows and takes the abstract.
  ConversionResult result{};
  EXPECT_EQ(Convert("ERIC", {"AN: EJ1 IS: RIE", "AB: the abstract", "TI: Title"}, "", &result),
            (Lines{"**", "T1: Title", "CL: EJ1 IS: RIE", "N1: the abstract", "**"}));
  EXPECT_EQ(result.line_count, 2);
  // The "DE:" in the first four bytes is gone from the shortened line: no descriptors.
  EXPECT_EQ(Convert("ERIC", {"DE:AN: x y", "TI: Title"}),
            (Lines{"**", "T1: Title", "CL: N: x y", "**"}));
}

}  // namespace
}  // namespace zelk::converter
