// The loader's reading rules, and what reaches the data file.

#include "importer/import_loader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/exit_steps.h"
#include "common/file_seam.h"
#include "importer/front_end.h"
#include "importer/testing/importer_fixture.h"

namespace zelk::importer {
namespace {

using Fields = std::map<zex::Field, std::string>;

// Each test starts with DEMO freshly created and open in fb_. Load() closes it again, so a second
// load in the same test has to open it first, and Stored() then reads the raw bytes of the closed
// file instead of asking the engine.
class LoaderTest : public ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    CreateDatabase("DEMO");
    // The page buffers are set up before the database is opened, in the same order and with the
    // same 30000 bytes held back as in LoadSession.
    fileblock::InitPagestack(fileblock::FreeHeap() - 30000);
    // The engine reports through the globals EngineOK and EngineStatus, so each check stands
    // directly behind the call it judges.
    ASSERT_TRUE(fileblock::EngineOK);
    fileblock::OpenFileblock(fb_, "DEMO");
    ASSERT_TRUE(fileblock::EngineOK) << fileblock::EngineStatus;
  }

  // Outlives a single load, and the table tests reuse it for every case. Their expectations
  // therefore need LoadImportText to start its counts afresh: after a load of two records, a load
  // of one must return 1, not 3.
  LoaderState loader_;

  // Loads `text` into DEMO, closes it and returns the count.
  RecordCount Load(
      std::string_view text, RecordMark mark = [] {}) {
    InputFile zex;
    zex.Open(WriteZex("in.zex", text));
    RecordCount n = LoadImportText(loader_, zex, fb_, mark);
    // Closing comes before the file is looked at, because Stored() expects the slot count in the
    // header to be current and the update flag to be 0.
    fileblock::CloseFileblock(fb_);
    EXPECT_TRUE(fileblock::EngineOK) << fileblock::EngineStatus;
    return n;
  }

  // Every stored record as the fields it holds (empty fields left out); also checks that
  // the file holds exactly the counted slots and each slot is what BuildRecord makes of them.
  std::vector<Fields> Stored() {
    const Bytes& dat = File("DEMO.DAT");
    std::vector<Fields> out;
    EXPECT_EQ(dat.size() % kRecordLength, 0u);
    // The header takes up the first record length, so it is subtracted: 3213 bytes are 3 lengths
    // of 1071 and hold 2 records, numbered from 1. The header must be there, as the subtraction is
    // unsigned.
    const std::size_t slots = dat.size() / kRecordLength - 1;
    EXPECT_EQ(Int32At(dat, 8), static_cast<std::int32_t>(slots)) << "SlotCount";
    EXPECT_EQ(dat[20], 0) << "update flag";
    for (std::size_t n = 1; n <= slots; ++n) {
      const Bytes slot = Slot(dat, n);
      Fields f;
      FieldBuffers rebuilt;
      for (const auto& info : zex::kFields) {
        std::string text = FieldText(slot, info.field);
        // Empty fields stay out of the map so that a case names just the fields it fills, and
        // Fields{} stands for a record with no text at all. The rebuilt record still gets the
        // empty text, which gives a length byte of 0.
        if (!text.empty()) f[info.field] = text;
        rebuilt.Set(info.field, text);
      }
      ReferenceRecord expected;
      BuildRecord(rebuilt, expected);
      // BuildRecord zeroes the whole buffer first, so this also covers what FieldText does not
      // show: a nonzero link word, reserved bytes, or leftovers behind a short text. If "one" were
      // written over "three" without clearing, the length 3 would hide the remaining "ee", but the
      // bytes would differ here.
      EXPECT_TRUE(std::equal(slot.begin(), slot.end(), expected.bytes.begin()))
          << "slot " << n << " holds bytes outside its fields";
      out.push_back(f);
    }
    return out;
  }

  fileblock::Fileblock fb_ = nullptr;
};

// `records` gives the expected contents in file order and, by its size, the count the load must
// return.
struct Case {
  const char* what;
  std::string text;
  std::vector<Fields> records;
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

TEST_F(LoaderTest, ReadingRules) {
  // One case per run: each gets a fresh database (the fixture), so loop in subtests.
  const std::string n2_300 = "N2: " + Repeat('n', 70) + "TAIL" + Repeat('x', 300 - 78);
  const Case cases[] = {
      {"empty file", "", {}},
      {"only the first separator", "**\r\n", {}},
      {"two separators store one empty record", "**\r\n**\r\n", {Fields{}}},
      {"a field line as line 1 is never examined",
       "A1: lost\r\nT1: kept\r\n**\r\n",
       {Fields{{zex::kT1, "kept"}}}},
      {"all sixteen labels",
       "**\r\nA1: a1\r\nA2: a2\r\nT1: t1\r\nT2: t2\r\nT3: t3\r\nPB: pb\r\nP2: p2\r\nCL: cl\r\n"
       "SU: su\r\nDE: de\r\nN1: n1\r\nN2: n2\r\nN3: n3\r\nN4: n4\r\nN5: n5\r\nN6: n6\r\n**\r\n",
       {Fields{{zex::kA1, "a1"},
               {zex::kA2, "a2"},
               {zex::kT1, "t1"},
               {zex::kT2, "t2"},
               {zex::kT3, "t3"},
               {zex::kPB, "pb"},
               {zex::kP2, "p2"},
               {zex::kCL, "cl"},
               {zex::kSU, "su"},
               {zex::kDE, "de"},
               {zex::kN1, "n1"},
               {zex::kN2, "n2"},
               {zex::kN3, "n3"},
               {zex::kN4, "n4"},
               {zex::kN5, "n5"},
               {zex::kN6, "n6"}}}},
      {"\"**\" inside a text ends the record; its own text is lost",
       "**\r\nA1: first\r\nN1: see note **3 below\r\nT1: second\r\n**\r\n",
       {Fields{{zex::kA1, "first"}}, Fields{{zex::kT1, "second"}}}},
      {"a separator line that begins with a label stores nothing of it",
       "**\r\nA1: x\r\nT1: title ** here\r\n**\r\n",
       {Fields{{zex::kA1, "x"}}, Fields{}}},
      {"badly formed labels are skipped",
       "**\r\nA1:no blank\r\n A1: leading blank\r\na1: lower case\r\nZZ: unknown\r\n"
       "A1\r\nT1: ok\r\n**\r\n",
       {Fields{{zex::kT1, "ok"}}}},
      {"the later of two lines with one label wins",
       "**\r\nT1: early\r\nT1: late\r\n**\r\n",
       {Fields{{zex::kT1, "late"}}}},
      {"a bare label empties the field", "**\r\nT1: early\r\nT1: \r\n**\r\n", {Fields{}}},
      {"fields of one record do not carry into the next",
       "**\r\nA1: one\r\nT1: one\r\n**\r\nA1: two\r\n**\r\n",
       {Fields{{zex::kA1, "one"}, {zex::kT1, "one"}}, Fields{{zex::kA1, "two"}}}},
      {"a line of 300 bytes is read as 255, then cut to the capacity",
       "**\r\n" + n2_300 + "\r\nN3: after\r\n**\r\n",
       {Fields{{zex::kN2, Repeat('n', 70)}, {zex::kN3, "after"}}}},
      {"CL keeps 40, SU 30, DE 60",
       "**\r\nCL: " + Repeat('c', 60) + "\r\nSU: " + Repeat('s', 31) +
           "\r\nDE: " + Repeat('d', 61) + "\r\n**\r\n",
       {Fields{
           {zex::kCL, Repeat('c', 40)}, {zex::kSU, Repeat('s', 30)}, {zex::kDE, Repeat('d', 60)}}}},
      {"text is stored as it stands: blanks, CP437 bytes",
       "**\r\nT1:   spaced  \r\nA1: M\x81ller, J\x94rg\r\n**\r\n",
       {Fields{{zex::kT1, "  spaced  "}, {zex::kA1, "M\x81ller, J\x94rg"}}}},
      {"lines after the last separator are not stored",
       "**\r\nA1: stored\r\n**\r\nA1: dropped\r\nT1: dropped\r\n",
       {Fields{{zex::kA1, "stored"}}}},
      {"Ctrl-Z ends the text",
       "**\r\nA1: a\r\n**\x1A\r\nA1: b\r\n**\r\n",
       {Fields{{zex::kA1, "a"}}}},
      {"an LF before any CR makes a Unix file: every LF ends a line",
       "**\nA1: x\n**\nT1: y\n**\n",
       {Fields{{zex::kA1, "x"}}, Fields{{zex::kT1, "y"}}}},
      {"CR alone ends lines, and the last line needs no line end",
       "**\rA1: cr\r**\rA1: last\r\n**",
       {Fields{{zex::kA1, "cr"}}, Fields{{zex::kA1, "last"}}}},
      {"an LF inside a line stays in the text",
       "**\r\nT1: one\ntwo\r\n**\r\n",
       {Fields{{zex::kT1, "one\ntwo"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest has already run SetUp for this test and will run TearDown after it, so each pass
    // first tears down and then sets up. That keeps the pairs balanced through the last case.
    TearDown();
    // The files of the case before are removed between the two steps, so that CreateDatabase
    // starts from nothing and Stored() sees the records of this case alone.
    for (const std::string& name : DatabaseFiles()) mem_.RemoveFile(name);
    SetUp();
    const RecordCount n = Load(c.text);
    EXPECT_EQ(n, c.records.size());
    EXPECT_EQ(Stored(), c.records);
  }
}

TEST_F(LoaderTest, RecordsAfterExistingOnesAreAppended) {
  ASSERT_EQ(Load("**\r\nA1: first run\r\n**\r\n"), 1u);
  // Load() has closed the database, so it is opened again, not created again: the first record
  // must still be there afterwards.
  fileblock::OpenFileblock(fb_, "DEMO");
  ASSERT_TRUE(fileblock::EngineOK) << fileblock::EngineStatus;
  // The return value counts this load alone: 2, although the file then holds 3 records.
  ASSERT_EQ(Load("**\r\nA1: second run\r\n**\r\nA1: third\r\n**\r\n"), 2u);
  const std::vector<Fields> expected = {Fields{{zex::kA1, "first run"}},
                                        Fields{{zex::kA1, "second run"}},
                                        Fields{{zex::kA1, "third"}}};
  EXPECT_EQ(Stored(), expected);
}

TEST_F(LoaderTest, OneStarPerRecordWithoutOneFramePerRecord) {
  std::string text = "**\r\n";
  for (int i = 0; i < 500; ++i) text += "T1: record\r\n**\r\n";
  // Clearing first lets the stars begin at the top left. The frame count is read after that, as
  // the base for the limit checked at the end.
  con_clear();
  const int presents_before = term().presents();
  EXPECT_EQ(Load(text, ShowStarMark), 500u);
  // Brings out what is still pending before the rows are compared; a frame sent by this flush
  // counts towards the limit of 3 as well.
  con_flush();
  // 500 stars run on over the rows: six full rows of 80 and 20 on the seventh.
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(Row(row), std::string(80, '*')) << row;
  EXPECT_EQ(Line(7), std::string(20, '*'));
  // The console sends frames on its own clock, not one per record.
  EXPECT_LE(term().presents() - presents_before, 3);
}

// 40000 lies above 32767, the largest signed 16-bit value; such a counter would show 40000 - 65536
// = -25536. Both the returned count and the one in the file header are checked. Empty records are
// enough for this and need 4 bytes of text each.
TEST_F(LoaderTest, CountGoesBeyondSixteenBits) {
  std::string text = "**\r\n";
  for (int i = 0; i < 40000; ++i) text += "**\r\n";
  EXPECT_EQ(Load(text), 40000u);
  EXPECT_EQ(Int32At(File("DEMO.DAT"), 8), 40000);
}

TEST_F(LoaderTest, RefusedRecordStopsTheLoadAndKeepsTheRecordsBefore) {
  // The first add writes the update flag, then one write per record: the fourth write is
  // the third record.
  faulty_.Clear();
  faulty_.FailCall(fileblock::FileCall::kWrite, 4, EIO);
  InputFile zex;
  zex.Open(WriteZex("in.zex",
                    "**\r\nA1: one\r\n**\r\nA1: two\r\n**\r\nA1: three\r\n**\r\n"
                    "A1: four\r\n**\r\n"));
  // Called directly instead of through Load(), which would close the database at once. A fourth
  // record follows the refused one: a loader that went on after the failure would add "four" and
  // return 3.
  EXPECT_EQ(LoadImportText(loader_, zex, fb_, [] {}), 2u);
  // A value other than 0 is what tells a refusal from a complete load; LoadSession::Load() decides
  // by it.
  EXPECT_EQ(loader_.refused_status, 10140);
  EXPECT_EQ(loader_.count, 2u);
  // The loader says nothing itself: the screens and the batch mode report the refusal.
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(term().beeps(), 0);
  // The engine's exit step closes the database: the header matches the two stored records.
  RunExitSteps();
  const Bytes& dat = File("DEMO.DAT");
  // The header and two records make 3 * 1071 = 3213 bytes, so no part of the refused record is
  // left at the end of the file.
  EXPECT_EQ(dat.size(), 3 * kRecordLength);
  EXPECT_EQ(dat[20], 0);
  EXPECT_EQ(Int32At(dat, 8), 2);
  EXPECT_EQ(FieldText(Slot(dat, 1), zex::kA1), "one");
  EXPECT_EQ(FieldText(Slot(dat, 2), zex::kA1), "two");
}

TEST_F(LoaderTest, ReadFailureIsARunTimeError) {
  InputFile zex;
  zex.Open(WriteZex("in.zex", "**\r\nA1: one\r\n**\r\n"));
  // A copy in which just `read` is replaced, so the other operations go on working. The ZEX file
  // was written and opened before the swap, which leaves the failure to the load itself.
  FileOps failing = CurrentFileOps();
  failing.read = [](int, void*, std::size_t) -> ssize_t {
    // Follows the contract of POSIX read: -1 with the reason in errno, which the RuntimeError must
    // carry on as its number.
    errno = EIO;
    return -1;
  };
  ScopedFileOps scoped(failing);
  try {
    LoadImportText(loader_, zex, fb_, [] {});
    // Reached when the load returns normally, which would pass off a partly read file as complete.
    ADD_FAILURE() << "a read failure must end the run";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, EIO);
  }
}

}  // namespace
}  // namespace zelk::importer

namespace zelk::importer {
namespace {

// The field whose label (from the table of sixteen) begins the line, looked up one by one.
int LabelFromTable(std::string_view line) {
  // A line shorter than a label cannot carry one: "A1" gives -1, a value that no field has, since
  // fields serve as indexes from 0.
  if (line.size() < zex::kLabelLength) return -1;
  for (const zex::FieldInfo& f : zex::kFields) {
    if (f.label == line.substr(0, zex::kLabelLength)) return f.field;
  }
  return -1;
}

// A label is two characters, a colon and a blank, matched byte for byte from the start of the
// line. "SU: " with nothing behind it still counts, because a bare label is how a text empties its
// field.
TEST(LabelFieldTest, LabelNeedsAllFourBytesAtColumnOne) {
  struct LabelCase {
    const char* line;
    int field;
  } cases[] = {
      {"A1: Smith", zex::kA1}, {"N6: x", zex::kN6},
      {"SU: ", zex::kSU},      {"CL: abc", zex::kCL},
      {"A1:Smith", -1},        {"a1: Smith", -1},
      {" A1: Smith", -1},      {"A1", -1},
      {"ZZ: text", -1},        {"", -1},
  };
  for (const LabelCase& c : cases) EXPECT_EQ(LabelField(c.line), c.field) << c.line;
}

// Compares LabelField with the plain table search on 256 * 256 * 5 = 327680 lines. The first two
// tails complete a label; the others lack the blank, put a blank before the colon, or end after 3
// bytes.
TEST(LabelFieldTest, AgreesWithTheLabelTableForEveryTwoByteCode) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (const char* tail : {": x", ": ", ":x", " : ", ":"}) {
        // The braces make a string of exactly these two bytes. It keeps its length, so codes with
        // a zero byte are tested too.
        std::string line{static_cast<char>(a), static_cast<char>(b)};
        line += tail;
        // ASSERT stops at the first mismatch, where EXPECT could report thousands.
        ASSERT_EQ(LabelField(line), LabelFromTable(line)) << a << " " << b << " '" << tail << "'";
      }
    }
  }
  // Fixed answers, because the comparison above would also hold if both sides returned -1 for
  // everything.
  EXPECT_EQ(LabelField("N6: x"), zex::kN6);
  EXPECT_EQ(LabelField("N7: x"), -1);
  EXPECT_EQ(LabelField("A1"), -1);
}

}  // namespace
}  // namespace zelk::importer

namespace zelk::importer {
namespace {

// A ZEX file typed in a Linux editor or written by another program: the same line rules as
// the converter's download reader.
TEST_F(LoaderTest, LineEndTableAndUtf8) {
  std::string e150;  // a 300-byte UTF-8 line: 150 characters, cut to N1's 70
  for (int i = 0; i < 150; ++i) e150 += "\xC3\xA9";
  struct Utf8Case {
    const char* what;
    std::string text;
    std::vector<Fields> records;
    // Counts stored characters that had to be replaced, such as U+0141 by L. One with its own byte
    // in the PC set, such as U+00F1 as 0xA4, does not count.
    std::uint64_t changed;
  };
  // Some literals are split because a hex escape takes in every hex digit behind it: joined, \xB1
  // and the "a" of "alver" would be one escape. In the capacity case the dash is character 31 of a
  // field of 30, so just the L in T1 counts. The last case adds 1 and 2 over its two records to 3.
  const Utf8Case cases[] = {
      {"CR", "**\rA1: a\r**\r", {Fields{{zex::kA1, "a"}}}, 0},
      {"CR LF", "**\r\nA1: a\r\n**\r\n", {Fields{{zex::kA1, "a"}}}, 0},
      {"LF", "**\nA1: a\nT1: t\n**\n", {Fields{{zex::kA1, "a"}, {zex::kT1, "t"}}}, 0},
      {"LF with CR before it",
       "**\nA1: a\r\n**\r\nA1: b\n**\n",
       {Fields{{zex::kA1, "a"}}, Fields{{zex::kA1, "b"}}},
       0},
      {"LF CR: the CR begins the next line, which is no field line",
       "**\n\rA1: a\n**\n",
       {Fields{}},
       0},
      {"first line end LF: a lone CR later is data",
       "**\nT1: x\ry\n**\n",
       {Fields{{zex::kT1, "x\ry"}}},
       0},
      {"first line end CR: a lone LF later is data",
       "**\r\nT1: x\ny\r\n**\r\n",
       {Fields{{zex::kT1, "x\ny"}}},
       0},
      {"Ctrl-Z", "**\nA1: a\n**\x1A\nA1: b\n**\n", {Fields{{zex::kA1, "a"}}}, 0},
      {"byte-order mark: the first line is still the dropped one",
       "\xEF\xBB\xBF"
       "A1: lost\nT1: kept\n**\n",
       {Fields{{zex::kT1, "kept"}}},
       0},
      {"a 300-byte UTF-8 line",
       "**\nN1: " + e150 + "\n**\n",
       {Fields{{zex::kN1, std::string(70, '\x82')}}},
       0},
      {"UTF-8 names in the PC set, replaced ones counted",
       "**\nA1: Pe\xC3\xB1"
       "alver J; Kami\xC5\x84ska \xC5\x81\n**\n",
       {Fields{{zex::kA1,
                "Pe\xA4"
                "alver J; Kaminska L"}}},
       2},
      {"broken UTF-8 stays as bytes", "**\nA1: Pe\xC3\n**\n", {Fields{{zex::kA1, "Pe\xC3"}}}, 0},
      // Only replaced characters that reach the database count.
      {"replaced characters past the field's capacity are not stored",
       "**\nSU: " + std::string(30, 's') + "\xE2\x80\x94\nT1: \xC5\x81" + "\n**\n",
       {Fields{{zex::kT1, "L"}, {zex::kSU, std::string(30, 's')}}},
       1},
      {"in the dropped first line, an unlabelled line, a line a later one replaces, and after "
       "the last separator",
       "A1: \xC5\x81\n**\nXX: \xC5\x81\nT1: \xC5\x81\nT1: b\n**\nT1: \xC5\x81\n",
       {Fields{}, Fields{{zex::kT1, "b"}}},
       0},
      {"counted once per stored record",
       "**\nT1: a\xE2\x80\x93z\n**\nT1: \xE2\x80\x93\xE2\x80\x93\n**\n",
       {Fields{{zex::kT1, "a-z"}}, Fields{{zex::kT1, "--"}}},
       3},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    for (const std::string& name : DatabaseFiles()) mem_.RemoveFile(name);
    SetUp();
    const RecordCount n = Load(c.text);
    EXPECT_EQ(n, c.records.size());
    EXPECT_EQ(Stored(), c.records);
    EXPECT_EQ(loader_.characters_changed, c.changed);
  }
}

}  // namespace
}  // namespace zelk::importer
