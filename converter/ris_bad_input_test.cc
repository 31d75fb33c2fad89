// Downloads chosen as RIS that are not what the rules expect: records without ER or TY, files
// that are not RIS, and sizes far beyond real exports. Each converts to the records the rules
// give, with true counts.

#include <gtest/gtest.h>

#include <string>

#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::ConvertToLines;
using testing::Lines;

std::string Lf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(RisBadInputTest, RecordsLackingErTyOrBoth) {
  struct Case {
    const char* what;
    Lines input;
    Lines zex;
    std::uint32_t records;
  };
  const Case kCases[] = {
      {"no ER",
       {"TY  - JOUR", "TI  - A1", "TY  - JOUR", "TI  - B2"},
       {"**", "T1: A1", "**", "T1: B2", "**"},
       2},
      {"no TY",
       {"TI  - A1", "ER  -", "TI  - B2", "ER  -"},
       {"**", "T1: A1", "**", "T1: B2", "**"},
       2},
      {"neither",
       {"TI  - A1", "TI  - B2", "AU  - Cc, D."},
       {"**", "A1: Cc, D.", "T1: A1", "**"},
       1},
      {"only ER lines", {"ER  -", "ER  -", ""}, {"**"}, 0},
  };
  for (const Case& c : kCases) {
    ConversionResult result{};
    EXPECT_EQ(ConvertToLines("RIS", Lf(c.input), "", &result), c.zex) << c.what;
    EXPECT_EQ(result.records_written, c.records) << c.what;
    EXPECT_EQ(result.line_count, static_cast<std::int32_t>(c.input.size())) << c.what;
  }
}

TEST(RisBadInputTest, ABinaryFileGivesNoRecord) {
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nstream\n";
  for (int k = 0; k < 4096; ++k) {
    const char byte = static_cast<char>((k * 7919) % 256);
    if (byte != '\x1A') pdf += byte;  // a Ctrl-Z would end the text
  }
  pdf += "\nendstream\n%%EOF\n";
  ConversionResult result{};
  EXPECT_EQ(ConvertToLines("RIS", pdf, "", &result), Lines{"**"});
  EXPECT_EQ(result.records_written, 0u);
  std::int32_t lines = 0;
  for (char c : pdf) lines += c == '\n';
  EXPECT_EQ(result.line_count, lines);
  EXPECT_GT(lines, 20);
}

TEST(RisBadInputTest, APubMedFileChosenAsRisIsOneRecordOfItsRisTags) {
  // PubMed's tags are RIS-shaped: TI and AU are RIS tags too, PMID, SO and the rest are not
  // RIS tags the reader knows; without TY or ER the whole file is one record.
  const Lines pubmed = {"PMID- 1", "TI  - First title", "AU  - Smith J",      "SO  - J. 2001;1:2.",
                        "",        "PMID- 2",           "TI  - Second title", "AU  - Doe K"};
  ConversionResult result{};
  EXPECT_EQ(ConvertToLines("RIS", Lf(pubmed), "", &result),
            (Lines{"**", "A1: Smith J; Doe K", "T1: First title", "**"}));
  EXPECT_EQ(result.records_written, 1u);
  EXPECT_EQ(result.line_count, 8);
}

TEST(RisBadInputTest, TenThousandAuthors) {
  std::string input = "TY  - JOUR\nTI  - Big team\n";
  for (int k = 0; k < 10000; ++k) input += "AU  - Author" + std::to_string(k) + ", A.\n";
  input += "ER  -\n";
  ConversionResult result{};
  Lines zex = ConvertToLines("RIS", input, "", &result);
  ASSERT_EQ(zex.size(), 5u);
  EXPECT_EQ(zex[1].substr(0, 28), "A1: Author0, A.; Author1, A.");
  EXPECT_LE(zex[1].size(), 74u);
  EXPECT_EQ(zex[2].substr(0, 4), "A2: ");
  EXPECT_LE(zex[2].size(), 74u);
  EXPECT_EQ(zex[3], "T1: Big team");
  EXPECT_EQ(result.records_written, 1u);
  EXPECT_EQ(result.line_count, 10003);
}

TEST(RisBadInputTest, AOneMegabyteAbstractLine) {
  std::string input = "TY  - JOUR\nTI  - Long\nAB  - ";
  for (int k = 0; input.size() < (1u << 20); ++k) input += "abstract ";
  input += "\nKW  - After\nER  -\n";
  ConversionResult result{};
  Lines zex = ConvertToLines("RIS", input, "", &result);
  ASSERT_EQ(zex.size(), 10u);
  EXPECT_EQ(zex[1], "T1: Long");
  EXPECT_EQ(zex[2], "DE: After");  // the line after the long one is read as usual
  for (std::size_t k = 3; k < 9; ++k)
    EXPECT_EQ(zex[k].substr(0, 13), "N" + std::to_string(k - 2) + ": abstract ");
  EXPECT_EQ(result.line_count, 5);
}

TEST(RisBadInputTest, ZeroBytesInLinesConvertAlikeInReadsOfAnySize) {
  // A short line and a long UTF-8 line, each holding a zero byte (and a CR, in a Unix file):
  // reads of any size, which meet these lines in the middle, give the same bytes and counts.
  std::string input = "TY  - JOUR\nTI  - A Ma0\x10zl\xFE\x7F";
  input += std::string(1, '\0') + "al Theory\nAB  - ";
  for (int k = 0; k < 60; ++k) input += "\xD0\xBF\xD0\xB5 ";
  input += "\r" + std::string(1, '\0') + "tail";
  for (int k = 0; k < 60; ++k) input += " \xD0\xB0";
  input += "\nER  -\n";
  ConversionResult whole{};
  const std::string zex = ConvertBytes(input, "RIS", "", &whole);
  for (std::size_t piece : {1u, 2u, 3u, 7u, 16u, 31u, 255u, 256u, 257u}) {
    ConversionResult result{};
    EXPECT_EQ(ConvertBytes(input, "RIS", "", &result, piece), zex) << piece;
    EXPECT_EQ(result.line_count, whole.line_count) << piece;
    EXPECT_EQ(result.characters_changed, whole.characters_changed) << piece;
  }
  EXPECT_EQ(whole.records_written, 1u);
}

TEST(RisBadInputTest, AHundredThousandRecords) {
  std::string input;
  for (int k = 0; k < 100000; ++k) {
    input += "TY  - JOUR\r\nTI  - Title " + std::to_string(k) + "\r\nPY  - 2001\r\nER  - \r\n\r\n";
  }
  ConversionResult result{};
  const std::string zex = ConvertBytes(input, "RIS", "", &result);
  EXPECT_EQ(result.records_written, 100000u);
  EXPECT_EQ(result.line_count, 500000);
  EXPECT_NE(zex.find("**\r\nT1: Title 99999\r\nPB: 2001\r\n**\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zelk::converter
