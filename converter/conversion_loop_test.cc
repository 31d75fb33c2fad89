/*
 * Checks the conversion loop and the record writer by what ends up in the ZEX file and the counts.
 * Most tests pass download text through Convert or ConvertToLines; one fills a PendingRecord by
 * hand and calls WriteRecord. The fixture's tests use real files and call OpenConversionFiles,
 * StartConversion and RunConversion in that order, with failing read or write functions for the
 * error cases. In the expected lists a "**" comes before each record and one more closes the file,
 * so a run without records gives a single "**".
 */
#include "converter/conversion_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/program_exit.h"
#include "common/testing/memory_file_system.h"
#include "common/testing/runtime_error_of.h"
#include "common/testing/temp_dir.h"
#include "converter/record_writer.h"
#include "converter/testing/convert_bytes.h"
#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::ConvertToLines;
using testing::Lines;
using testing::SplitZex;

TEST(ConversionLoopTest, EmptyInputGivesTheSingleSeparator) {
  // The third literal is split because an A right after \x1A would be read as part of the hex
  // escape. Its Ctrl-Z comes first, so the AU line is never seen.
  for (const char* input : {"", "\x1A",
                            "\x1A"
                            "AU  - Smith J\r\n"}) {
    ConversionResult result{-1, 99};
    EXPECT_EQ(ConvertToLines("MEDLINE", input, "", &result), Lines{"**"});
    EXPECT_EQ(result.line_count, 0);
    EXPECT_EQ(result.records_written, 0u);
  }
}

TEST(ConversionLoopTest, EveryRecordIsWrittenTheLastLineIncluded) {
  ConversionResult result{};
  // No blank line follows the second record, so only the end of the input can have it written.
  Lines zex = Convert("MEDLINE",
                      {"AU  - Smith J", "TI  - First title.", "SO  - J One 1990;1:1.", "",
                       "AU  - Doe K", "TI  - Second title.", "SO  - J Two 1991;2:2."},
                      "", &result);
  EXPECT_EQ(zex, (Lines{"**", "A1: Smith J", "T1: First title.", "PB: J One 1990;1:1.", "**",
                        "A1: Doe K", "T1: Second title.", "PB: J Two 1991;2:2.", "**"}));
  EXPECT_EQ(result.line_count, 7);
  EXPECT_EQ(result.records_written, 2u);
}

TEST(ConversionLoopTest, ShortLinesEndRecordsOnlyWithMainText) {
  // "ab" (2 bytes) ends the first record; the blank line then finds it empty.
  Lines zex = Convert("MEDLINE", {"AU  - Smith J", "ab", "", "", "AU  - Doe K", "xyz"});
  // The final "xyz" has 3 bytes and ends the second record itself; the end of the input then finds
  // nothing pending and writes no third record.
  EXPECT_EQ(zex, (Lines{"**", "A1: Smith J", "**", "A1: Doe K", "**"}));

  // A record holding only A2 is not ended by a short line; the next lines add to it.
  ConversionResult result{};
  // The 70 bytes of authors land in A2 while A1 stays empty, so the blank line leaves the record
  // open. The title then joins it, and its T1 text lets the end of the input write it.
  zex = Convert("ABI-INFORM", {"Authors:  " + std::string(70, 'a'), "", "Title:    Second"}, "",
                &result);
  EXPECT_EQ(zex, (Lines{"**", "A2: " + std::string(70, 'a'), "T1: Second", "**"}));
  EXPECT_EQ(result.records_written, 1u);
  EXPECT_EQ(result.line_count, 3);
}

TEST(ConversionLoopTest, ARecordWithoutMainTextIsNotWrittenAtTheEnd) {
  // CL only: no A1, T1, PB or DE.
  EXPECT_EQ(Convert("ERIC", {"AN: EJ123456"}), Lines{"**"});
}

TEST(ConversionLoopTest, CtrlZEndsTheConversion) {
  ConversionResult result{};
  Lines zex = ConvertToLines("MEDLINE", "AU  - Smith J\r\nTI  - Cut\x1AHERE\r\nSO  - lost\r\n", "",
                             &result);
  EXPECT_EQ(zex, (Lines{"**", "A1: Smith J", "T1: Cut", "**"}));
  EXPECT_EQ(result.line_count, 2);
}

TEST(ConversionLoopTest, LineEndsAsInDosTextFiles) {
  // CR alone ends a line, a lone LF after the first CR is data, a final CR ends the last line.
  Lines zex = ConvertToLines("MEDLINE", "AU  - Smith J\rTI  - Title\nmore\r");
  EXPECT_EQ(zex, (Lines{"**", "A1: Smith J", "T1: Title\nmore", "**"}));
}

TEST(ConversionLoopTest, ALongLineCountsOnceAndIsCutAt255) {
  ConversionResult result{};
  std::string title = std::string(250, 'x') + "KEEPCUT";  // "TI: " + 251 bytes are kept
  Lines zex = Convert("ERIC", {"TI: " + title, "AU: Smith"}, "", &result);
  // The bytes past 255 are skipped with their line and do not come back as a third line.
  EXPECT_EQ(result.line_count, 2);
  ASSERT_EQ(zex.size(), 6u);
  EXPECT_EQ(zex[1], "A1: Smith");
  EXPECT_EQ(zex[2], "T1: " + std::string(70, 'x'));
  EXPECT_EQ(zex[4], "T3: " + std::string(70, 'x'));  // 251 = 70 + 70 + 70 + 41: the rest dropped
}

TEST(ConversionLoopTest, LinesTakenByAReaderAreNotCounted) {
  ConversionResult result{};
  Lines zex =
      Convert("PSYCHINFO",
              {"AU: Smith, J.", "TI: Title one.", "PY: 1990", "AB: The abstract text.",
               "DE: Things; Stuff", "", "AU: Doe, K.", "TI: Title two.", "DE: More", "JN: Short"},
              "", &result);
  // Ten lines go in and the loop counts nine: the reader took one itself through its LineSource,
  // which does not touch the count.
  EXPECT_EQ(result.line_count, 9);
  EXPECT_EQ(result.records_written, 2u);
  EXPECT_EQ(zex, (Lines{"**", "A1: Smith, J.", "T1: Title one.", "DE: Things Stuff",
                        "N1: The abstract text.", "**", "A1: Doe, K.", "T1: Title two.",
                        "PB: Short", "DE: More", "**"}));
}

TEST(ConversionLoopTest, SubjectGoesIntoEveryRecordCutAt30) {
  Lines zex = Convert("MEDLINE", {"AU  - Ab", "", "AU  - Bc"}, std::string(35, 's'));
  std::string su = "SU: " + std::string(30, 's');
  EXPECT_EQ(zex, (Lines{"**", "A1: Ab", su, "**", "A1: Bc", su, "**"}));
}

TEST(ConversionLoopTest, AnUnknownTypeConvertsNothing) {
  // The case of the name matters: "medline" finds no layout, so the lines are read and dropped.
  EXPECT_EQ(Convert("medline", {"AU  - Smith J", "TI  - T"}), Lines{"**"});
}

TEST(WriteRecordTest, FieldRulesOrderTrimAndCut) {
  zelk::testing::MemoryFileSystem files;
  auto state = std::make_unique<ConversionState>();
  state->output.Create("w.zex");
  state->subject_text = "S";
  PendingRecord& r = state->record;
  r.A1 = "  Smith";
  r.A2 = "x";  // one byte: not written
  r.T1 = "  Title";
  r.T2 = "ab";
  // The label takes 4 bytes and the ZEX line stops at 255, so 255 - 4 = 251 bytes of the text are
  // written.
  r.T3 = std::string(255, 't');
  r.PB = "  ";
  r.CL = "C";
  r.DE = "  ";
  r.notes[0] = "\x01\x02note";
  r.notes[5] = "\xE1\xE1";
  // Length is judged before trimming: the two blanks of DE are enough for a line, then are trimmed
  // away and leave the bare label. A1 and the first note lose their leading bytes too, while T1
  // and PB keep their blanks. One byte is too short for A2 and CL, but not for the subject.
  WriteRecord(*state);
  EXPECT_EQ(state->record_count, 1u);
  EXPECT_FALSE(HoldsMainText(state->record));
  EXPECT_TRUE(state->record.T3.empty());
  WriteRecord(*state);  // an empty record: its separator and the subject
  // The file ends without a "**" because the loop writes the closing one, not WriteRecord.
  state->output.Close();
  EXPECT_EQ(SplitZex(files.FileText("w.zex")),
            (Lines{"**", "A1: Smith", "T1:   Title", "T2: ab", "T3: " + std::string(251, 't'),
                   "PB:   ", "SU: S", "DE: ", "N1: note", "N6: \xE1\xE1", "**", "SU: S"}));
  EXPECT_EQ(state->record_count, 2u);
}

class ConversionFilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return temp_.Full(name); }
  zelk::testing::TempDirScope temp_;
  // Initialised from temp_, which must therefore stay declared before it.
  const std::string dir_ = temp_.path();
  ConversionState state_;
};

// The failing functions below take only the arguments of the real calls, so the error they report
// reaches them through this variable.
int fail_errno = 0;
ssize_t FailingWrite(int, const void*, std::size_t) {
  errno = fail_errno;
  return -1;
}
ssize_t FailingRead(int, void*, std::size_t) {
  errno = fail_errno;
  return -1;
}

TEST_F(ConversionFilesTest, ConvertsRealFiles) {
  temp_.Write("in.txt", "AU  - Smith J\r\nTI  - A title\r\n");
  OpenConversionFiles(state_, Path("in.txt"), Path("OUT.ZEX"));
  StartConversion(state_, "Sub");
  NoProgress progress;
  ConversionResult result = RunConversion(state_, "MEDLINE", progress);
  EXPECT_EQ(result.line_count, 2);
  EXPECT_EQ(result.records_written, 1u);
  EXPECT_EQ(temp_.Read("OUT.ZEX"), "**\r\nA1: Smith J\r\nT1: A title\r\nSU: Sub\r\n**\r\n");
}

TEST_F(ConversionFilesTest, AMissingDownloadIsARuntimeError) {
  const RuntimeError e = zelk::testing::RuntimeErrorOf(
      [&] { OpenConversionFiles(state_, Path("missing.txt"), Path("OUT.ZEX")); });
  EXPECT_EQ(e.number, 2);
  EXPECT_EQ(e.place, "opening " + Path("missing.txt"));
  EXPECT_NE(access(Path("OUT.ZEX").c_str(), F_OK), 0);  // not created
}

TEST_F(ConversionFilesTest, ReadAndWriteFailuresAreRuntimeErrors) {
  temp_.Write("in.txt", "AU  - Smith J\r\n");
  struct Case {
    bool fail_read;
    int error;
    std::string place;
  } cases[] = {{false, ENOSPC, "writing " + Path("OUT.ZEX")},
               {false, EIO, "writing " + Path("OUT.ZEX")},
               {true, EIO, "reading " + Path("in.txt")}};
  for (const Case& c : cases) {
    // Both files are opened before the failing functions go in, so the error must come from the
    // run itself. Each round opens the same state_ again, after a run that ended in an exception.
    OpenConversionFiles(state_, Path("in.txt"), Path("OUT.ZEX"));
    StartConversion(state_, "");
    FileOps ops = PosixFileOps();
    if (c.fail_read) {
      ops.read = FailingRead;
    } else {
      ops.write = FailingWrite;
    }
    fail_errno = c.error;
    ScopedFileOps faulty(ops);
    NoProgress progress;
    const RuntimeError e =
        zelk::testing::RuntimeErrorOf([&] { RunConversion(state_, "MEDLINE", progress); });
    EXPECT_EQ(e.number, c.error);
    EXPECT_EQ(e.place, c.place);
  }
}

class CountingProgress : public ProgressSink {
 public:
  void ShowLineCount(std::int32_t line_count) override { shown.push_back(line_count); }
  std::vector<std::int32_t> shown;
};

TEST_F(ConversionFilesTest, EveryLineCountIsShown) {
  temp_.Write("in.txt", "a\r\nb\r\nc");
  OpenConversionFiles(state_, Path("in.txt"), Path("OUT.ZEX"));
  StartConversion(state_, "");
  CountingProgress progress;
  RunConversion(state_, "ERIC", progress);
  // The count is shown before its line is read, starting from 1, and the last line counts although
  // no line end follows it.
  EXPECT_EQ(progress.shown, (std::vector<std::int32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace zelk::converter

namespace zelk::converter {
namespace {

TEST(ConversionLoopTest, ReadsOfAnySizeConvertAlike) {
  std::string input = testing::Dos({"TI  - " + std::string(120, 'x') + " end", "      cont",
                                    "AU  - Smith J", "", "AU  - Doe K", "SO  - J 1990."});
  // The 1500 bytes exceed both the 255 of an ordinary read and the 1024 of a long one, so skipping
  // the rest of a line is tested across reads too. The Ctrl-Z keeps the final x out of the
  // conversion.
  input += "PY: 1991\r\nAB: long line " + std::string(1500, 'a') +
           "\r\nAuthors:  tail\x1A"
           "x";
  for (const char* type : {"MEDLINE", "ERIC", "PSYCHINFO", "ABI-INFORM"}) {
    ConversionResult whole{};
    std::string expected = ConvertBytes(input, type, "", &whole);
    // Pieces this small can part a CR from its LF or break a label in the middle; neither may
    // change the text or the count.
    for (std::size_t piece : {1u, 2u, 3u, 7u, 64u}) {
      ConversionResult result{};
      EXPECT_EQ(ConvertBytes(input, type, "", &result, piece), expected) << type << piece;
      EXPECT_EQ(result.line_count, whole.line_count) << type << piece;
    }
  }
}

}  // namespace
}  // namespace zelk::converter

namespace zelk::converter {
namespace {

TEST(ReadersTest, AuthorTargetIsChosenByTheWholeLineLength) {
  // A1 already holds 50 bytes. The second line is longer than 20 bytes with its label, its
  // piece is not: the label's bytes count, so the piece goes to A2.
  struct Case {
    const char* type;
    std::string first, second;
    Lines zex;
  } cases[] = {
      {"ERIC",
       "AU: " + std::string(49, 'x'),
       "AU: " + std::string(18, 'y'),
       {"**", "A1: " + std::string(49, 'x'), "A2: " + std::string(18, 'y'), "**"}},
      {"PSYCHINFO",
       "AU: " + std::string(49, 'x'),
       "AU: " + std::string(18, 'y'),
       {"**", "A1: " + std::string(49, 'x'), "A2: " + std::string(18, 'y'), "**"}},
      {"MEDLINE",
       "AU  - " + std::string(50, 'x'),
       "AU  - " + std::string(19, 'y'),
       {"**", "A1: " + std::string(50, 'x'), "A2: " + std::string(19, 'y'), "**"}},
      {"ABI-INFORM",
       "Authors:  " + std::string(50, 'x'),
       "Authors:  " + std::string(15, 'y'),
       {"**", "A1: " + std::string(50, 'x'), "A2: " + std::string(15, 'y'), "**"}},
  };
  // With the label the second lines have 4 + 18 = 22 bytes (ERIC, PSYCHINFO), 6 + 19 = 25
  // (MEDLINE) and 10 + 15 = 25 (ABI-INFORM), all over 20. Measured without it, 18, 19 and 15 would
  // not be, and the expected A2 lines would fail.
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.type, {c.first, c.second}), c.zex) << c.type;
  }
}

}  // namespace
}  // namespace zelk::converter
