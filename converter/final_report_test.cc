/*
 * Compares the report's rows with literal text and then checks the same report on a scripted
 * console. Most cases call FinalReportLines directly and look at rows by index, from 0; the ones
 * that run ShowFinalReport read screen rows, from 1, so lines[9] is Row(10). ShowFinalReport
 * leaves by throwing ProgramExit, which these tests have to catch before they can look at the
 * screen. Expected indices below the records row depend on how many optional rows the facts call
 * for.
 */
#include "converter/final_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_exit.h"
#include "common/testing/console_test_scope.h"
#include "common/window_kit.h"
#include "converter/front_end_state.h"

namespace zelk::converter {
namespace {

TEST(FinalReportTest, EveryLineExactly) {
  // The two members left out keep their defaults, no changed characters and no guess, so just the
  // fixed rows appear.
  FinalReportFacts facts{"MEDLINE", 248, "", "/tmp/dl/pubmed.txt", "report.ZEX", 4};
  std::vector<std::string> lines = FinalReportLines(facts);
  const std::string rule(78, '\xCD');
  const std::vector<std::string> expected = {
      rule,
      "ZELKCONV \xB3\xB3 Final Report                                      Quorvel Software",
      rule,
      "",
      "           ZEX file is now ready for import into a ZELK database.",
      "",
      "",
      "                 Input file type: MEDLINE",
      " Lines processed from input file: 248",
      "    Subject field in each record: None.",
      "                   Original file: /tmp/dl/pubmed.txt",
      "            New ZELK import file: report.ZEX",
      "  Records written to import file: 4",
      "",
      "",
      "Contents of ZEX file may be added to ZELK via the ASCII Import option on",
      "the Maintenance sub-menu. If you are using the shareware version of ZELK,",
      "you'll need the utility program ZELKLOAD.EXE to import any ZEX file.",
      "",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(lines[1].size(), 78u);  // the notice ends at column 78
  // With ": " at index 32 in each of the rows 7 to 12, all the values start at column 35.
  for (int i = 7; i <= 12; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].find(": "), 32u) << i;
}

TEST(FinalReportTest, SubjectZeroRecordsAndCp437Names) {
  // No lines were read, so zero records add no "No records found" row. The byte 0x82 alone is not
  // valid UTF-8 and is expected to come through unchanged.
  FinalReportFacts facts{"ERIC", 0, "Reading", "/x/caf\x82.txt", "caf\x82.ZEX", 0};
  std::vector<std::string> lines = FinalReportLines(facts);
  EXPECT_EQ(lines[9], "    Subject field in each record: Reading");
  EXPECT_EQ(lines[10], "                   Original file: /x/caf\x82.txt");
  EXPECT_EQ(lines[12], "  Records written to import file: 0");
}

TEST(FinalReportTest, LongPathsAreShortenedAtTheirStartToEndByColumn78) {
  const std::string dir = "/home/someone/Downloads/" + std::string(60, 'd');
  const std::string input = dir + "/pubmed_result.txt";  // 102 characters
  const std::string output = dir + "/out.ZEX";
  FinalReportFacts facts{"MEDLINE", 9, "", input, output, 1};
  std::vector<std::string> lines = FinalReportLines(facts);
  // The room of 44 cells holds the three dots and the last 41 characters; with the label of 34 the
  // row is exactly 78 wide.
  EXPECT_EQ(lines[10], "                   Original file: ..." + input.substr(input.size() - 41));
  EXPECT_EQ(lines[11], "            New ZELK import file: ..." + output.substr(output.size() - 41));
  EXPECT_EQ(lines[10].size(), 78u);
  EXPECT_EQ(lines[11].size(), 78u);
  EXPECT_TRUE(lines[10].ends_with("/pubmed_result.txt"));
  // A path of 44 characters fits whole; a UTF-8 one is measured in the PC set it is shown in.
  const std::string fits = "/" + std::string(43, 'f');
  const std::string utf8 = "/" + std::string(38, 'u') + "/m\xC3\xBCller";  // 46 bytes, 45 cells
  facts.input_file_name = fits;
  // The tail "/m\xC3\xBCller" is 8 bytes but 7 cells, so 41 kept cells leave room for 34 of the
  // u's. Shortening before the conversion would keep only 33.
  facts.output_file_name = utf8;
  lines = FinalReportLines(facts);
  EXPECT_EQ(lines[10], "                   Original file: " + fits);
  EXPECT_EQ(lines[11],
            "            New ZELK import file: ..." + std::string(34, 'u') + "/m\x81ller");
}

TEST(FinalReportTest, NoRecordsLinesComeBelowTheCounts) {
  FinalReportFacts facts{"RIS", 12, "", "dl.txt", "dl.ZEX", 0, 3, "MEDLINE"};
  std::vector<std::string> lines = FinalReportLines(facts);
  // The 19 fixed rows, one for the changed characters and two from NoRecordsLines: the question
  // and the guess.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[12], "  Records written to import file: 0");
  EXPECT_EQ(lines[13].substr(0, 33), "Characters changed to fit PC set:");
  EXPECT_EQ(lines[14], "No records found: is this a RIS download?");
  EXPECT_EQ(lines[15], "It looks like a MEDLINE download.");
  // The first blank row below the counts, moved from index 13 to 16 by the three insertions.
  EXPECT_EQ(lines[16], "");
  // Without a guess, one line; with records, none; for an empty download, none.
  facts = FinalReportFacts{"ERIC", 5, "", "dl.txt", "dl.ZEX", 0};
  lines = FinalReportLines(facts);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[13], "No records found: is this a ERIC download?");
  // One record is enough to silence both lines, even though a guess is given.
  EXPECT_EQ(FinalReportLines(FinalReportFacts{"ERIC", 5, "", "a", "b", 1, 0, "RIS"}).size(), 19u);
  EXPECT_EQ(FinalReportLines(FinalReportFacts{"ERIC", 0, "", "a", "b", 0}).size(), 19u);
}

TEST(FinalReportTest, QuitLineHasTheNoticeAtColumn34) {
  std::string line = QuitLine();
  EXPECT_EQ(line.substr(0, 12), "ZELKCONV 2.0");
  // 12 characters and 21 blanks make 33, so the notice at index 33 stands in column 34.
  EXPECT_EQ(line.substr(12, 21), std::string(21, ' '));
  EXPECT_EQ(line.substr(33), "Quorvel Software");
}

TEST(FinalReportTest, ShowFinalReportClosesTheWindowsAndWritesTheReport) {
  testing::ConsoleTestScope scope(true, 0x07);
  // Covers the whole screen with a visible pattern, so that the checks below can tell a cleared
  // screen from an untouched one.
  con_fill(1, 1, 80, 25, 177, 0x0F);
  FrontEndState state;
  state.InputType = "PSYCHINFO";
  state.InputFileName = "/data/psy.txt";
  state.OutputFileName = "psy.ZEX";
  OpenFrontEndWindow(state, 4, 4, 9, 74, 0x30);
  OpenFrontEndWindow(state, 18, 4, 3, 30, 0x4F);
  // Both windows must really be open, or the count of 0 afterwards would prove nothing.
  ASSERT_EQ(win_count(), 2);
  // Caught by hand because the exit code is checked too; FAIL reports a call that returns
  // normally.
  try {
    ShowFinalReport(state, ConversionResult{1234, 56});
    FAIL() << "returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(win_count(), 0);
  EXPECT_EQ(state.OpenWindowCount, 0);
  // The subject was never set in the state, so the report says "None."
  EXPECT_EQ(scope.Row(10).substr(0, 39), "    Subject field in each record: None.");
  // The rule is 78 wide on a row of 80, which leaves two blanks.
  EXPECT_EQ(scope.Row(1), std::string(78, '\xCD') + "  ");
  EXPECT_EQ(scope.Row(9).substr(0, 38), " Lines processed from input file: 1234");
  EXPECT_EQ(scope.Row(13).substr(0, 36), "  Records written to import file: 56");
  EXPECT_EQ(scope.At(1, 1).attr, 0x07);  // cleared in the starting attribute
  EXPECT_EQ(scope.At(80, 25).ch, ' ');   // no background left
  EXPECT_EQ(con_cursor_shape(), platform::CursorShape::kNormal);
}

}  // namespace
}  // namespace zelk::converter

namespace zelk::converter {
namespace {

TEST(FinalReportTest, ChangedCharactersRowOnlyWhenThereAreAny) {
  FinalReportFacts facts{"MEDLINE", 20, "", "/home/me/PubMed-set.nbib", "pubmed.ZEX", 2, 0};
  // The same facts are laid out twice with only the changed-character count different, so any
  // other difference between the two lists is an error.
  std::vector<std::string> none = FinalReportLines(facts);
  ASSERT_EQ(none.size(), 19u);
  EXPECT_EQ(none[13], "");
  facts.characters_changed = 15;
  std::vector<std::string> some = FinalReportLines(facts);
  ASSERT_EQ(some.size(), 20u);
  EXPECT_EQ(some[12], "  Records written to import file: 2");
  EXPECT_EQ(some[13], "Characters changed to fit PC set: 15");
  EXPECT_EQ(some[13].find(": "), some[12].find(": "));  // aligned with the rows above
  // The rest of the report is the same, one row lower.
  some.erase(some.begin() + 13);
  EXPECT_EQ(some, none);
}

TEST(FinalReportTest, NamesAsTypedAndUtf8NamesInThePcSet) {
  // One line read and no record also brings in a "No records found" row, but it goes below index
  // 12 and leaves the name rows at 10 and 11.
  FinalReportFacts facts{
      "MEDLINE", 1, "", "/home/me/M\xC3\xBCller \xC3\xB1 \xE4\xB8\xAD.txt", "M\xC3\xBCller.ZEX", 0};
  std::vector<std::string> lines = FinalReportLines(facts);
  // The two-byte letters become one PC character each, and the three-byte one, which the PC set
  // lacks, becomes a single "?".
  EXPECT_EQ(lines[10], "                   Original file: /home/me/M\x81ller \xA4 ?.txt");
  EXPECT_EQ(lines[11], "            New ZELK import file: M\x81ller.ZEX");
}

TEST(FinalReportTest, ShowFinalReportWritesTheCountRow) {
  testing::ConsoleTestScope scope(true, 0x07);
  FrontEndState state;
  state.InputType = "MEDLINE";
  state.InputFileName = "/data/PubMed-set.nbib";
  state.OutputFileName = "PubMed.ZEX";
  // By position: 20 lines read, 2 records written, 7 characters changed.
  ConversionResult result{20, 2, 7};
  EXPECT_THROW(ShowFinalReport(state, result), ProgramExit);
  EXPECT_EQ(scope.Row(11).substr(0, 55), "                   Original file: /data/PubMed-set.nbib");
  EXPECT_EQ(scope.Row(12).substr(0, 44), "            New ZELK import file: PubMed.ZEX");
  EXPECT_EQ(scope.Row(14).substr(0, 35), "Characters changed to fit PC set: 7");
  // This text is at index 15 in the plain report; the changed-characters row moves it to 16, which
  // is screen row 17.
  EXPECT_EQ(scope.Row(17).substr(0, 20), "Contents of ZEX file");
}

}  // namespace
}  // namespace zelk::converter
