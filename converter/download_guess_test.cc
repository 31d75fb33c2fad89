#include "converter/download_guess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/conversion.h"
#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

std::string_view Guess(const std::vector<std::string>& lines, std::string_view chosen) {
  static DownloadGuess guess;
  guess = DownloadGuess();
  for (const std::string& line : lines) guess.Look(line);
  return guess.LooksLike(chosen);
}

TEST(DownloadGuessTest, MarksOfEachTypeInTheirOrder) {
  struct Case {
    std::vector<std::string> lines;
    const char* chosen;
    const char* looks_like;
  };
  const Case kCases[] = {
      {{"TY  - JOUR"}, "MEDLINE", "RIS"},
      {{"PMID- 123"}, "RIS", "MEDLINE"},
      {{"OWN - ERIC"}, "RIS", "ERIC"},
      {{"xx DTN: 143"}, "MEDLINE", "ERIC"},
      {{"AU: Smith", "JN: Journal"}, "ERIC", "PSYCHINFO"},
      {{"AU: Smith"}, "ERIC", ""},  // both marks are needed
      {{"Authors:  Smith", "Journal:  J"}, "RIS", "ABI-INFORM"},
      {{"Journal:  J"}, "RIS", ""},
      // The first match in the order RIS, MEDLINE, ERIC, PSYCHINFO, ABI-INFORM, the chosen
      // type left out.
      {{"PMID- 1", "TY  - JOUR"}, "ERIC", "RIS"},
      {{"PMID- 1", "TY  - JOUR"}, "RIS", "MEDLINE"},
      {{"TY  - JOUR"}, "RIS", ""},
      {{" TY  - JOUR", "pmid- 1", "Own - ERIC"}, "ABI-INFORM", ""},  // marks begin lines
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Guess(c.lines, c.chosen), c.looks_like) << c.lines[0] << " as " << c.chosen;
  }
}

TEST(DownloadGuessTest, OnlyTheFirst200LinesAreLookedAt) {
  std::vector<std::string> lines(199, "plain text");
  lines.push_back("PMID- 1");
  EXPECT_EQ(Guess(lines, "RIS"), "MEDLINE");
  lines.insert(lines.begin(), "plain text");
  EXPECT_EQ(Guess(lines, "RIS"), "");
}

TEST(DownloadGuessTest, AConversionWithoutRecordsSaysWhatTheFileLooksLike) {
  using testing::Convert;
  ConversionResult result{};
  Convert("PSYCHINFO", {"PMID- 1", "TI  - A title"}, "", &result);
  EXPECT_EQ(result.records_written, 0u);
  EXPECT_EQ(result.looks_like, "MEDLINE");
  EXPECT_EQ(NoRecordsLines("PSYCHINFO", result),
            (std::vector<std::string>{"No records found: is this a PSYCHINFO download?",
                                      "It looks like a MEDLINE download."}));
  // Lines a reader takes itself are looked at too: the abstract line after "PY:".
  Convert("PSYCHINFO", {"PY: 1999", "TY  - JOUR"}, "", &result);
  EXPECT_EQ(result.looks_like, "RIS");
  // Records found: no lines, whatever the file looks like.
  Convert("MEDLINE", {"TY  - JOUR", "TI  - T"}, "", &result);
  EXPECT_EQ(result.records_written, 1u);
  EXPECT_TRUE(NoRecordsLines("MEDLINE", result).empty());
  // An empty download is not a failure.
  EXPECT_TRUE(NoRecordsLines("RIS", ConversionResult{0, 0}).empty());
  EXPECT_EQ(NoRecordsLines("RIS", ConversionResult{3, 0}),
            (std::vector<std::string>{"No records found: is this a RIS download?"}));
}

}  // namespace
}  // namespace zelk::converter
