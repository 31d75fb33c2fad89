// ERIC's .nbib files: the tag lines of PubMed's syntax with ERIC's own tags, under the ERIC
// type, beside the CD-ROM labels.

#include <gtest/gtest.h>

#include <string>

#include "converter/eric_reader.h"
#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::Lines;

using Case = testing::RulesCase;

class EricTagsTest : public ::testing::TestWithParam<Case> {};

TEST_P(EricTagsTest, ConvertsAsTheRulesSay) {
  const Case& c = GetParam();
  EXPECT_EQ(Convert("ERIC", c.input), c.zex) << c.what;
}

// Several cases turn on what is kept between lines. In the descriptor case "Major Term" and its
// separator take 12 bytes, so 50 more would make 62, over the limit of 60; "Short" still fits
// afterwards at 17. An empty JT sets the flag that it has come, which is why that source starts
// with the separator. OID alone is not main text, so OWN ends nothing and the CL text stays for
// the record that follows.
INSTANTIATE_TEST_SUITE_P(
    Rules, EricTagsTest,
    ::testing::Values(
        Case{"a whole record",
             {"OWN - ERIC", "TI  - Educational Test Approaches", "AU  - van Groen, Maaike M.",
              "AU  - Eggen, Theo J. H. M.", "OT  - Computer Assisted Testing",
              "OT  - Formative Evaluation", "JT  - Journal of Applied Testing Technology",
              "SO  - v21 n1 p12-24 2020", "OID - EJ1227990", "AB  - When developing a test.",
              "ISSN - EISSN-2375-5636", "LA  - English"},
             {"**", "A1: van Groen, Maaike M.; Eggen, Theo J. H. M.",
              "T1: Educational Test Approaches",
              "PB: Journal of Applied Testing Technology; v21 n1 p12-24 2020", "CL: EJ1227990",
              "DE: Computer Assisted Testing; Formative Evaluation", "N1: When developing a test.",
              "**"}},
        Case{"hyphens stay in authors, trailing blanks go",
             {"AU  - Perez-Diaz, Ana   ", "TI  - T-cells  "},
             {"**", "A1: Perez-Diaz, Ana", "T1: T-cells", "**"}},
        Case{"SO before JT, and a repeated JT wins",
             {"SO  - v9 2019", "JT  - First", "JT  - Second"},
             {"**", "PB: Second; v9 2019", "**"}},
        Case{"JT alone, then SO alone in the next record",
             {"JT  - Journal Alone", "", "SO  - v1 n2"},
             {"**", "PB: Journal Alone", "**", "PB: v1 n2", "**"}},
        Case{"an empty JT still counts as come", {"JT  -", "SO  - v2"}, {"**", "PB: ; v2", "**"}},
        Case{"descriptors: stars and blanks go, empty adds nothing, too long is skipped",
             {"OT  - * *Major Term", "OT  - ***", "OT  - " + std::string(50, 'x'), "OT  - Short"},
             {"**", "DE: Major Term; Short", "**"}},
        Case{"a single descriptor over 60 is skipped",
             {"TI  - Tt", "OT  - " + std::string(61, 'y'), "OT  - Kept"},
             {"**", "T1: Tt", "DE: Kept", "**"}},
        Case{"the first AB with text wins",
             {"TI  - Tt", "AB  -   ", "AB  - First abstract", "AB  - Second"},
             {"**", "T1: Tt", "N1: First abstract", "**"}},
        Case{"OWN writes the record before it",
             {"OWN - ERIC", "TI  - One", "OWN - ERIC", "TI  - Two"},
             {"**", "T1: One", "**", "T1: Two", "**"}},
        Case{"OWN of a record without main text writes nothing",
             {"OID - EJ1", "OWN - ERIC", "TI  - Two"},
             {"**", "T1: Two", "CL: EJ1", "**"}},
        Case{"a blank before the hyphen is no tag line; unknown tags are ignored",
             {"TI  - Tt", "ISSN - EISSN-1", "LID - http://eric.ed.gov/", "XY  - x"},
             {"**", "T1: Tt", "**"}},
        Case{"after a tag line, CD-ROM labels are ignored",
             {"TI  - Tagged", "JAPAN: AU: Stray", "ANALYSIS: IS: x", "next line"},
             {"**", "T1: Tagged", "**"}},
        Case{"CD-ROM lines before the first tag line still count",
             {"TI: Old style", "AU: Smith", "", "TI  - New style"},
             {"**", "A1: Smith", "T1: Old style", "**", "T1: New style", "**"}},
        Case{"tags of one or five letters, lower case, are no tags",
             {"TI  - Tt", "A   - x", "ti  - y"},
             {"**", "T1: Tt", "**"}}),
    [](const ::testing::TestParamInfo<Case>& param) {
      // gtest takes only letters, digits and underscores in a test name, so the case's number
      // stands in for its sentence; a case added in the middle renumbers those after it.
      return "Case" + std::to_string(param.index);
    });

TEST(EricTagsTest, AbstractKeepsTheLinesFirst1024BytesWrappedAsOneChain) {
  // Words of 9 bytes and a blank: the line's 1024 bytes end inside word 102.
  std::string words;
  // The remainder keeps each word at nine bytes, where k itself would grow to three digits, and
  // the changing digit shows up a lost or swapped word.
  for (int k = 0; k < 120; ++k) words += "abcdefgh" + std::to_string(k % 10) + " ";
  const std::string line = "AB  - " + words;
  Lines zex = Convert("ERIC", {"TI  - Tt", line});
  // The six bytes before the text count towards the 1024, which leaves 1018 of text: 101 words
  // with their blanks and 8 bytes of the next.
  const std::string kept = line.substr(6, 1024 - 6);
  ASSERT_EQ(zex.size(), 9u) << ::testing::PrintToString(zex);
  std::string joined;
  for (std::size_t k = 2; k < 8; ++k) {
    ASSERT_EQ(zex[k].substr(0, 4), "N" + std::to_string(k - 1) + ": ");
    EXPECT_LE(zex[k].size() - 4, 70u);
    // Wrapping drops the blank at each break, so one is put back to match the source text.
    joined += (k > 2 ? " " : "") + zex[k].substr(4);
  }
  // Six lines of at most 70 bytes hold the first 420 or so bytes; they are the text's start.
  EXPECT_EQ(kept.substr(0, joined.size()), joined);
  // The comparison above would hold for a short prefix too, so the length is tested as well: seven
  // words make 69 bytes and an eighth would pass 70, giving 6 * 69 + 5 = 419.
  EXPECT_GT(joined.size(), 400u);
}

TEST(EricTagsTest, AnAbstractOfFewerWordsFillsTheNotesInOrder) {
  std::string text;
  for (int k = 0; k < 30; ++k) text += "word" + std::to_string(k) + " ";
  Lines zex = Convert("ERIC", {"TI  - Tt", "AB  - " + text});
  // word0 to word10 take 66 bytes and word11 would make 73, so N1 breaks there; N2 comes to 69, N3
  // holds the remaining 62, and the unused notes are not written.
  EXPECT_EQ(zex,
            (Lines{"**", "T1: Tt",
                   "N1: word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10",
                   "N2: word11 word12 word13 word14 word15 word16 word17 word18 word19 word20",
                   "N3: word21 word22 word23 word24 word25 word26 word27 word28 word29", "**"}));
}

TEST(EricTagsTest, TagLinesCountEveryLine) {
  ConversionResult result{};
  Convert("ERIC", {"OWN - ERIC", "TI  - Tt", "AB  - x", "", "OWN - ERIC", "TI  - U"}, "", &result);
  // An AB line carries its own text, so no line is read ahead uncounted as after "IS:".
  EXPECT_EQ(result.line_count, 6);
  // The blank line already ended the first record, so the OWN after it finds no main text and adds
  // no third.
  EXPECT_EQ(result.records_written, 2u);
}

}  // namespace
}  // namespace zelk::converter
