/*
 * Drives whole conversions of typed PSYCHINFO lines through Convert and compares the ZEX lines, so
 * the reader's label rules, the record ending and the writer's trimming are checked together.
 */
#include "converter/psychinfo_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::Lines;

// The text is taken from right after the colon, so its blank follows "; " and gives two blanks;
// the first author's blank goes when A1 is written.
TEST(PsychInfoReaderTest, AuthorsJoinWithSemicolonAndHyphensBecomeBlanks) {
  EXPECT_EQ(Convert("PSYCHINFO", {"AU: Smith, J.", "AU: Doe-Roe, K."}),
            (Lines{"**", "A1: Smith, J.;  Doe Roe, K.", "**"}));
}

TEST(PsychInfoReaderTest, JournalNameIsTitleCasedAndVolumesShortened) {
  struct Case {
    std::string text, pb;
  } cases[] = {
      {"JOURNAL OF vol stuff-things  1991, Vol 12(3)", "Journal Of vStuff Things 1991, v12(3)"},
      {"AB-CD  E", "AB-CD E"},               // 8 bytes: the tail alone, not title-cased
      {"ABCDEFGHIJ", "ABCDEFGHIJ"},          // 10 bytes: likewise
      {"XYZ-ABCDEFGHIJ", "Xyz ABCDEFGHIJ"},  // the tail keeps its case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert("PSYCHINFO", {"JN: " + c.text}), (Lines{"**", "PB: " + c.pb, "**"}))
        << c.text;
  }
}

// The words up to "Academic" take 56 bytes; "Achievement" would make 68.
TEST(PsychInfoReaderTest, DescriptorsKeepTheWordsThatFitInSixty) {
  EXPECT_EQ(Convert("PSYCHINFO", {"DE: Anxiety; Coping Behavior; Stress; College Students; "
                                  "Academic Achievement"}),
            (Lines{"**", "DE: Anxiety Coping Behavior Stress College Students Academic", "**"}));
}

TEST(PsychInfoReaderTest, PyAsTheLastLineFillsNoNotes) {
  EXPECT_EQ(Convert("PSYCHINFO", {"TI: Title", "PY: 1991"}), (Lines{"**", "T1: Title", "**"}));
}

// HoldsMainText ignores notes, so the author joins the same record.
TEST(PsychInfoReaderTest, ANotesOnlyRecordIsNotEndedByABlankLine) {
  EXPECT_EQ(Convert("PSYCHINFO", {"PY: 1990", "AB: the notes", "", "AU: Smith"}),
            (Lines{"**", "A1: Smith", "N1: the notes", "**"}));
}

}  // namespace
}  // namespace zelk::converter
