/*
 * Runs short downloads through the whole conversion and compares the ZEX lines that come out, so
 * label search, text cutting, abstract rewrapping and record writing are checked together. Convert
 * takes the input as separate lines; the Ctrl-Z test passes raw bytes instead, since its text has
 * to end inside a line. A field left empty shows as a missing line in the expected output.
 */
#include "converter/abi_inform_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::Lines;

TEST(AbiInformReaderTest, AWholeRecordAndTheFiveAbstractLines) {
  ConversionResult result{};
  Lines zex = Convert(
      "ABI-INFORM",
      {"Authors:  Smith, John-Paul; Doe, Jane", "Title:    Strategic planning for small firms",
       "Journal:  Journal of Business  Vol: 12  Iss: 3  Date: Spring 1991  pp: 45-67",
       "Terms:    Strategic planning; Case studies", "Abstract: The first line of the abstract",
       "  second line  of it", "  third line", "", "Authors:  Next, A.", "Title:    Next title",
       "Journal:  Next journal"},
      "", &result);
  // The second Authors and Title lines fall within the five lines the abstract takes, so they end
  // up in N5 and N6 less two bytes. The Journal line after them is converted as usual and replaces
  // PB.
  EXPECT_EQ(
      zex, (Lines{"**", "A1: Smith, John Paul; Doe, Jane", "T1: Strategic planning for small firms",
                  "PB: Next journal", "DE: Strategic-planning Case-studies",
                  "N1: The first line of the abstract", "N2: second line of it", "N3: third line",
                  "N5: thors: Next, A.", "N6: tle: Next title", "**"}));
  // Eleven lines go in and five of them are read inside the abstract, so the count is 11 - 5 = 6.
  EXPECT_EQ(result.line_count, 6);
  EXPECT_EQ(result.records_written, 1u);
}

TEST(AbiInformReaderTest, JournalReplacements) {
  EXPECT_EQ(
      Convert("ABI-INFORM",
              {"Journal:  Journal of Business  Vol: 12  Iss: 3  Date: Spring 1991  pp: 45-67"}),
      (Lines{"**", "PB: Journal of Business  v12n3 Spring 1991 p. 45-67", "**"}));
}

TEST(AbiInformReaderTest, AnAbstractCutShortByTheEndIsStillWrapped) {
  EXPECT_EQ(Convert("ABI-INFORM", {"Title:    T here", "Abstract: a  b", "  c   d"}),
            (Lines{"**", "T1: T here", "N1: a b", "N2: c d", "**"}));
}

TEST(AbiInformReaderTest, CtrlZStopsTheAbstractLines) {
  EXPECT_EQ(testing::ConvertToLines("ABI-INFORM",
                                    "Title:    T here\r\nAbstract: one\r\n  two\x1A  lost\r\n"),
            (Lines{"**", "T1: T here", "N1: one", "N2: two", "**"}));
}

TEST(AbiInformReaderTest, AbstractLinesAreRewrappedAtSeventy) {
  // 60 + 1 + 15 = 76 bytes exceed 70, so the b's move to the front of N2.
  std::string first = std::string(60, 'a') + " " + std::string(15, 'b');
  EXPECT_EQ(Convert("ABI-INFORM", {"Title:    T here", "Abstract: " + first, "  ccc", "", "", "",
                                   "", "Title:    New"}),
            (Lines{"**", "T1: New", "N1: " + std::string(60, 'a'),
                   "N2: " + std::string(15, 'b') + " ccc", "**"}));
}

TEST(AbiInformReaderTest, AuthorLinesJoinWithOneBlank) {
  EXPECT_EQ(Convert("ABI-INFORM", {"Authors:  Smith, J.", "Authors:  Doe, K."}),
            (Lines{"**", "A1: Smith, J. Doe, K.", "**"}));
}

TEST(AbiInformReaderTest, TheLabelAreaIsTenColumnsWhateverTheLabel) {
  // Ten bytes go even when the label is shorter: "Terms:  " has eight, so "Xa" is lost with it.
  EXPECT_EQ(Convert("ABI-INFORM", {"Title:     Indented", "Terms:  Xabc; def ghi"}),
            (Lines{"**", "T1:  Indented", "DE: bc def-ghi", "**"}));
  // "Authors:  " is tested first wherever it stands.
  EXPECT_EQ(Convert("ABI-INFORM", {"Title:    Authors:  Who"}),
            (Lines{"**", "A1: Authors:  Who", "**"}));
}

}  // namespace
}  // namespace zelk::converter
