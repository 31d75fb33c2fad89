// zelkload's run from start to end on a fake terminal, with the database in memory.

#include "importer/front_end.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "common/exit_steps.h"
#include "common/file_seam.h"
#include "common/testing/ctype_locale.h"
#include "fileblock/engine.h"
#include "fileblock/heap_model.h"
#include "importer/batch_load.h"
#include "importer/help_screens.h"
#include "importer/testing/importer_fixture.h"

namespace zelk::importer {
namespace {

using fileblock::FileCall;

constexpr const char* kTwoRecords =
    "**\r\nA1: Smith, A.\r\nT1: First title\r\n**\r\n"
    "A1: Jones, B.\r\nN1: a note\r\n**\r\n";

class FrontEndTest : public ImporterTest {
 protected:
  // Past the help screens, names the database and answers the creation question.
  void TypeDatabase(const std::string& name, char create_answer = 0) {
    TypeBegin();
    TypeLine(name);
    if (create_answer != 0) term().PushKey(create_answer);
  }
  std::string TypeInput(std::string_view text, const std::string& name = "in.zex") {
    const std::string path = WriteZex(name, text);
    TypeLine(path);
    return path;
  }
  std::int32_t SlotCount(const std::string& dat) { return Int32At(File(dat), 8); }
};

TEST_F(FrontEndTest, CreatesAMissingDatabaseAndLoadsIntoIt) {
  TypeDatabase("demo", 'y');
  TypeInput(kTwoRecords);
  EXPECT_EQ(RunProgram(), 0);
  // The completion screen.
  EXPECT_EQ(Row(1), CompletionBanner());
  EXPECT_EQ(Line(2), "Conversion complete.  2 records were added to demo");
  EXPECT_EQ(Line(3), "");
  EXPECT_EQ(Line(4), "Remember to reindex this new data when you next activate ZELK!");
  EXPECT_EQ(Line(5), "");
  // The database: created under the name as typed, closed correctly, both records in it.
  ASSERT_TRUE(mem_.Exists("demo.DAT"));
  ASSERT_TRUE(mem_.Exists("demo.IX"));
  const Bytes& dat = File("demo.DAT");
  EXPECT_EQ(dat.size(), 3 * kRecordLength);
  EXPECT_EQ(dat[20], 0);
  EXPECT_EQ(Int32At(dat, 0), -1);
  EXPECT_EQ(Int32At(dat, 8), 2);
  EXPECT_EQ(Int32At(dat, 12), 1071);
  EXPECT_EQ(dat[16], 5);
  EXPECT_EQ(FieldText(Slot(dat, 1), zex::kT1), "First title");
  EXPECT_EQ(FieldText(Slot(dat, 2), zex::kN1), "a note");
  EXPECT_EQ(File("demo.IX").size(), 9640u);  // the empty index: one header row
  EXPECT_EQ(mem_.OpenDescriptors(), 0);
  // The normal end closes the database; only the page buffers stay until the process ends.
  EXPECT_EQ(fileblock::HeapUsed(), 12 * 2451) << "a fileblock was left allocated";
}

TEST_F(FrontEndTest, DialogueLinesWhileCreating) {
  TypeDatabase("C:\\DB\\New.dat", 'c');
  TypeLine("");         // an empty input name never exists
  term().PushKey('r');  // try again
  TypeLine(dir_ + "/nope.zex");
  term().PushKey(' ');
  TypeInput("**\r\n");
  const int code = RunProgram();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Line(2), "Conversion complete.  0 records were added to New");
  EXPECT_TRUE(mem_.Exists("New.DAT"));  // the bare name, in the current directory
  EXPECT_EQ(term().beeps(), 2);         // an alarm for each missing input file
}

TEST_F(FrontEndTest, DialogueTextUpToTheLoad) {
  // The dialogue up to the second missing input file, then Q.
  TypeDatabase("abc", 'c');
  TypeLine("");
  term().PushKey('r');
  TypeLine("nothing.zex");
  term().PushKey('q');
  EXPECT_EQ(RunProgram(), 0);
  int row = RowStartingWith("Below, enter the name of the ZELK database");
  ASSERT_EQ(row, 1);
  EXPECT_EQ(Line(2), "Database (up to 8 characters, .DAT extension assumed): abc");
  EXPECT_EQ(Line(3), "Error. Database file abc.DAT not found.");
  EXPECT_EQ(Line(4), "Press Q to Quit...any other key to create new database.");
  EXPECT_EQ(Line(5), "File created successfully");
  EXPECT_EQ(Line(6), "");
  EXPECT_EQ(Line(7), "");
  EXPECT_EQ(Line(8), "Enter name of file to process (e.g., ZELKLIST.ZEX)?");
  EXPECT_EQ(Line(9), "Error.  not found.");
  EXPECT_EQ(Line(10), "Press Q to QUIT to DOS or any other key to try again...");
  EXPECT_EQ(Line(11), "");
  EXPECT_EQ(Line(12), "");
  EXPECT_EQ(Line(13), "Enter name of file to process (e.g., ZELKLIST.ZEX)? nothing.zex");
  EXPECT_EQ(Line(14), "Error. nothing.zex not found.");
  EXPECT_EQ(Line(15), "Press Q to QUIT to DOS or any other key to try again...");
  // The new database stays, closed correctly and empty.
  EXPECT_EQ(Int32At(File("abc.DAT"), 8), 0);
  EXPECT_EQ(File("abc.DAT")[20], 0);
  EXPECT_EQ(fileblock::HeapUsed(), 0);
}

TEST_F(FrontEndTest, WorkingLineAndStarsFollowTheInputPrompt) {
  CreateDatabase("DEMO");
  TypeDatabase("demo");
  const std::string path = TypeInput(kTwoRecords);
  // A break at the completion screen is not possible (no key read there), so look at the
  // screen through a read failure after the records: the run time's error leaves it as is.
  static FileOps files;
  files = CurrentFileOps();
  FileOps ops = files;
  static int reads;
  reads = 0;
  ops.read = [](int fd, void* buffer, std::size_t count) -> ssize_t {
    if (++reads == 2) {
      errno = EIO;
      return -1;
    }
    return files.read(fd, buffer, count);
  };
  ScopedFileOps scoped(ops);
  EXPECT_EQ(RunProgram(), EIO);
  const int prompt = RowStartingWith("Enter name of file to process (e.g., ZELKLIST.ZEX)? ");
  ASSERT_EQ(prompt, 5);  // after the name prompt and two empty lines
  EXPECT_EQ(Line(5) + Line(6), "Enter name of file to process (e.g., ZELKLIST.ZEX)? " + path);
  EXPECT_EQ(Line(7), "Working.  A '*' will appear as each record is processed.");
  EXPECT_EQ(Line(8), "**");
  // The exit step closed the database with the two records.
  EXPECT_EQ(SlotCount("DEMO.DAT"), 2);
  EXPECT_EQ(File("DEMO.DAT")[20], 0);
}

TEST_F(FrontEndTest, AppendsToAnExistingDatabaseWhateverCaseOrExtensionIsTyped) {
  CreateDatabase("Books");
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"books", "books"}, {"BOOKS.DAT", "BOOKS"}, {"books.ix", "books.ix"}};  // as typed
  std::int32_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeDatabase(c.typed);  // no creation question: the data file exists
    TypeInput(kTwoRecords);
    EXPECT_EQ(RunProgram(), 0);
    expected += 2;
    EXPECT_EQ(Line(2), std::string("Conversion complete.  2 records were added to ") + c.shown);
    EXPECT_EQ(SlotCount("Books.DAT"), expected);
    EXPECT_EQ(DatabaseFiles().size(), 2u) << "no second database was made";
    EXPECT_EQ(term().pending_input(), 0u);
  }
}

TEST_F(FrontEndTest, NameWithADirectoryAndNoDatKeepsItsDirectory) {
  mem_.AddDirectory("sub/");
  TypeDatabase("sub/db", 'y');
  TypeInput(kTwoRecords);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Line(2), "Conversion complete.  2 records were added to sub/db");
  EXPECT_EQ(SlotCount("sub/db.DAT"), 2);
  EXPECT_TRUE(mem_.Exists("sub/db.IX"));
  EXPECT_FALSE(mem_.Exists("db.DAT"));
}

TEST_F(FrontEndTest, QuitsAndTheirCodes) {
  const struct {
    const char* what;
    const char* name;
    char answer;
    const char* last_line;
  } cases[] = {
      {"empty name", "", 0, "Halting..."},
      {"only .DAT", ".dat", 0, "Halting..."},
      {"Q before creating", "fresh", 'Q',
       "Press Q to Quit...any other key to create new database."},
      {"q before creating", "fresh", 'q',
       "Press Q to Quit...any other key to create new database."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    TypeDatabase(c.name, c.answer);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_NE(RowStartingWith(c.last_line), 0);
    EXPECT_TRUE(DatabaseFiles().empty());
    EXPECT_EQ(fileblock::HeapUsed(), 0);
  }
}

TEST_F(FrontEndTest, OpenFailureSoundsTheAlarmAndEndsWithOne) {
  CreateDatabase("DEMO");
  Bytes dat = File("DEMO.DAT");
  dat[20] = 1;  // not closed correctly
  mem_.SetFile("DEMO.DAT", dat);
  TypeDatabase("DEMO");
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(Line(3), "ERROR!  Having a problem opening your database file.");
  EXPECT_EQ(Line(4), "You may need to run ZELKNDX on the file before continuing.");
  EXPECT_EQ(Line(5), "Not closed correctly: zelkload --repair DEMO mends it.");
  EXPECT_EQ(term().beeps(), 1);
  EXPECT_EQ(File("DEMO.DAT"), dat);
  EXPECT_EQ(fileblock::HeapUsed(), 0);
}

// The screens hold the database from its open, while they ask for the input file: a batch
// load started meanwhile is refused and writes nothing; and the screens are refused a
// database that another program holds.
TEST_F(FrontEndTest, TheScreensAndABatchLoadNeverWriteAtOnce) {
  CreateDatabase("DEMO");
  CheckMemory();
  TypeLine("DEMO");
  fileblock::Fileblock fb = nullptr;
  OpenDatabase(fb);
  ASSERT_NE(fb, nullptr);
  const Bytes dat = File("DEMO.DAT");
  NoLoadProgress none;
  try {
    RunBatchLoad({"DEMO", WriteZex("in.zex", "**\r\nA1: batch\r\n**\r\n"), false}, none);
    ADD_FAILURE() << "the batch load went in";
  } catch (const LoadFailure& failure) {
    EXPECT_EQ(failure.message, "DEMO.DAT is in use by another program");
  }
  EXPECT_EQ(File("DEMO.DAT"), dat);
  fileblock::CloseFileblock(fb);

  fileblock::PosixFileLayer batch_program;  // another program's writer: its own open and lock
  int batch = -1;
  ASSERT_EQ(batch_program.Open("DEMO.DAT", batch), 0);
  ASSERT_EQ(batch_program.Lock(batch, true), 0);
  TypeDatabase("DEMO");
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(Line(3), "ERROR!  Having a problem opening your database file.");
  EXPECT_EQ(Line(5), "DEMO.DAT is in use by another program.");
  EXPECT_EQ(File("DEMO.DAT"), dat);
  batch_program.Close(batch);
}

TEST_F(FrontEndTest, CreationFailureGivesTheSevereErrorReport) {
  faulty_.FailCall(FileCall::kCreate, 1, ENOENT);  // a missing directory
  TypeDatabase("nodir/db", 'y');
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(Line(2), "ZELK terminated.");
  EXPECT_EQ(Line(6), "Error Number: 9900");
  EXPECT_EQ(Line(13), "Occurred while: Trying to create database.");
  EXPECT_EQ(Line(17), "Invalid path name");
  EXPECT_TRUE(DatabaseFiles().empty()) << "no partly created database remains";
  EXPECT_EQ(fileblock::HeapUsed(), 0);
}

TEST_F(FrontEndTest, FailedCloseAfterCreationGivesTheSevereErrorReport) {
  faulty_.FailCall(FileCall::kClose, 1, EIO);  // the new database cannot be closed again
  TypeDatabase("fresh", 'y');
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(Line(2), "ZELK terminated.");
  EXPECT_EQ(Line(6), "Error Number: 10160");
  EXPECT_EQ(Line(13), "Occurred while: Trying to create database.");
  EXPECT_EQ(Line(17), fileblock::StatusText(10160));
  EXPECT_EQ(RowStartingWith("Enter name of file to process"), 0);
  EXPECT_EQ(fileblock::HeapUsed(), 0);
}

TEST_F(FrontEndTest, InsufficientMemoryEndsWithOne) {
  fileblock::SetHeapCapacity(5 * 2451 + 100);  // room for five page buffers only
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(Line(1), "Insufficient memory to run this application");
  EXPECT_EQ(Line(2), "");
  EXPECT_EQ(term().pending_input(), 0u);
}

TEST_F(FrontEndTest, ForeignRecordLengthIsRefusedAndNothingChanges) {
  CreateDatabase("OTHER", 500);
  const Bytes dat = File("OTHER.DAT");
  const Bytes ix = File("OTHER.IX");
  TypeDatabase("other");
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(Line(3), "ERROR!  other.DAT holds records of 500 bytes, not 1071.");
  EXPECT_EQ(Line(4), "It is not a ZELK database.  No record was added to it.");
  EXPECT_EQ(File("OTHER.DAT"), dat);
  EXPECT_EQ(File("OTHER.IX"), ix);
  EXPECT_EQ(term().pending_input(), 0u) << "the input file must not be asked for";
  EXPECT_EQ(fileblock::HeapUsed(), 0);
}

TEST_F(FrontEndTest, RefusedRecordEndsWithOneAndTheHeaderMatchesTheStoredRecords) {
  CreateDatabase("DEMO");
  faulty_.Clear();
  // Writes of the run: the update flag, then one per record. The third record fails.
  faulty_.FailCall(FileCall::kWrite, 4, ENOSPC);
  TypeDatabase("DEMO");
  TypeInput("**\r\nA1: 1\r\n**\r\nA1: 2\r\n**\r\nA1: 3\r\n**\r\nA1: 4\r\n**\r\n");
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(Line(1), "Error.  Halting program.");
  EXPECT_EQ(Line(2), "Unable to add a record to the database.");
  EXPECT_EQ(Line(3).rfind("Fatal Error: ", 0), 0u);
  EXPECT_EQ(Line(4), "2 records were added before it.");
  const Bytes& dat = File("DEMO.DAT");
  EXPECT_EQ(dat[20], 0);
  EXPECT_EQ(Int32At(dat, 8), 2);
  EXPECT_EQ(FieldText(Slot(dat, 2), zex::kA1), "2");
  EXPECT_EQ(fileblock::HeapUsed(), 0);
}

TEST_F(FrontEndTest, FailedCloseAtTheEndIsReportedWithOne) {
  CreateDatabase("DEMO");
  faulty_.Clear();
  // The update flag and two records go through; every write after them (the headers at
  // close) finds the disk full.
  faulty_.FailCall(FileCall::kWrite, 4, ENOSPC, /*persistent=*/true);
  TypeDatabase("DEMO");
  TypeInput(kTwoRecords);
  EXPECT_EQ(RunProgram(), 1);
  // No completion screen: the records are not counted in the header.
  EXPECT_EQ(RowStartingWith("Conversion complete."), 0);
  const int row = RowStartingWith("Error.  The database was not closed correctly.");
  ASSERT_GT(row, 0);
  EXPECT_EQ(Line(row + 1), "Fatal Error: " + fileblock::StatusText(10160));
  EXPECT_EQ(Line(row + 2), "2 records were added before it.");
  EXPECT_EQ(Line(row + 3), "Not closed correctly: zelkload --repair DEMO mends it.");
  // The data file says it was not closed correctly, so the next open refuses it.
  EXPECT_EQ(File("DEMO.DAT")[20], 1);
  EXPECT_EQ(fileblock::HeapUsed(), 0);
}

TEST_F(FrontEndTest, BreakDuringTheLoadClosesTheDatabaseCorrectly) {
  CreateDatabase("DEMO");
  std::string text = "**\r\n";
  for (int i = 0; i < 2000; ++i) {
    text += "A1: author " + std::to_string(i) + "\r\nN1: " + std::string(60, 'n') + "\r\n**\r\n";
  }
  ASSERT_GT(text.size(), 2 * InputFile::kBufferSize);
  TypeDatabase("DEMO");
  TypeInput(text);
  // Ctrl-C arrives while the second block of the file is read.
  static FileOps files;
  files = CurrentFileOps();
  FileOps ops = files;
  static int reads;
  reads = 0;
  ops.read = [](int fd, void* buffer, std::size_t count) -> ssize_t {
    if (++reads == 2) RequestBreak();
    return files.read(fd, buffer, count);
  };
  ScopedFileOps scoped(ops);
  EXPECT_EQ(RunProgram(), 255);
  const Bytes& dat = File("DEMO.DAT");
  const std::int32_t stored = Int32At(dat, 8);
  EXPECT_GT(stored, 0);
  EXPECT_LT(stored, 2000);
  EXPECT_EQ(dat[20], 0) << "closed correctly";
  EXPECT_EQ(dat.size(), static_cast<std::size_t>(stored + 1) * kRecordLength);
  EXPECT_NE(RowStartingWith(std::to_string(stored) + " records were added before the break."), 0)
      << "the screen does not say how many records went in";
  for (std::int32_t n = 1; n <= stored; ++n) {
    EXPECT_EQ(FieldText(Slot(dat, n), zex::kA1), "author " + std::to_string(n - 1));
  }
  // The database opens again.
  fileblock::InitPagestack(fileblock::FreeHeap() - 30000);
  fileblock::Fileblock fb = nullptr;
  fileblock::OpenFileblock(fb, "DEMO");
  EXPECT_TRUE(fileblock::EngineOK) << fileblock::EngineStatus;
}

TEST_F(FrontEndTest, InputFileThatCannotBeOpenedIsARunTimeError) {
  CreateDatabase("DEMO");
  TypeDatabase("DEMO");
  TypeInput("**\r\n");
  // Only the input file's open fails: the database's files open through the same calls.
  static FileOps files;
  files = CurrentFileOps();
  FileOps ops = files;
  ops.open = [](const char* path, int flags, mode_t mode) -> int {
    if (!std::string_view(path).ends_with(".zex")) return files.open(path, flags, mode);
    errno = EACCES;
    return -1;
  };
  ScopedFileOps scoped(ops);
  EXPECT_EQ(RunProgram(), EACCES);
  EXPECT_EQ(File("DEMO.DAT")[20], 0);
}

}  // namespace
}  // namespace zelk::importer

namespace zelk::importer {
namespace {

TEST_F(FrontEndTest, CompletionCountsChangedCharactersOnlyWhenThereAreAny) {
  // A UTF-8 ZEX file and a database name typed with a PC-set letter under a UTF-8 locale:
  // the name becomes UTF-8 on disk and is shown back in the PC set, as typed.
  testing::CtypeLocaleScope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  TypeDatabase(
      "B\x81"
      "cher",
      'y');
  TypeInput(
      "**\nA1: Pe\xC3\xB1"
      "alver \xE2\x80\x94 \xC5\x81\nT1: t\n**\n");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Line(2),
            "Conversion complete.  1 records were added to B\x81"
            "cher");
  EXPECT_EQ(Line(3), "Characters changed to fit PC set: 2");
  EXPECT_EQ(Line(4), "");
  EXPECT_EQ(Line(5), "Remember to reindex this new data when you next activate ZELK!");
  ASSERT_TRUE(
      mem_.Exists("B\xC3\xBC"
                  "cher.DAT"));  // created under the name's UTF-8 bytes
}

TEST_F(FrontEndTest, NotFoundLineShowsATypedNameAsTyped) {
  // Typed through the terminal as UTF-8: the keys arrive in the PC set (a character it lacks
  // is dropped by the key decoder), the name is looked for in UTF-8, and the not-found line
  // shows it in the PC set again.
  testing::CtypeLocaleScope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  TypeDatabase("demo", 'y');
  term().PushBytes("M\xC3\xBCller \xC3\xB1 \xE4\xB8\xAD.zex\r");
  term().PushKey('q');
  EXPECT_EQ(RunProgram(), 0);
  bool seen = false;
  for (int row = 1; row <= 25; ++row) {
    seen = seen || Line(row) == "Error. M\x81ller \xA4 .zex not found.";
  }
  EXPECT_TRUE(seen);
}

TEST_F(FrontEndTest, ATypedNameFindsItsUtf8FileOnDisk) {
  testing::CtypeLocaleScope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  WriteZex("M\xC3\xBCller.zex", "**\nT1: found\n**\n");
  TypeDatabase("demo", 'y');
  TypeLine(dir_ + "/m\x81ller.ZEX");  // letter case aside, the name on disk
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(Line(2), "Conversion complete.  1 records were added to demo");
  EXPECT_EQ(term().beeps(), 0);
}

TEST_F(FrontEndTest, APcLetterTypedIntoANameOutsideUtf8IsRefusedWithABeep) {
  testing::CtypeLocaleScope plain("C");
  ASSERT_TRUE(plain.ok());
  TypeDatabase("d\x81mo", 'y');
  TypeLine("");  // no such input: the alarm, then Q
  term().PushKey('q');
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(mem_.Exists("dmo.DAT"));
  EXPECT_EQ(term().beeps(), 2);  // the refused letter, then the not-found alarm
}

}  // namespace
}  // namespace zelk::importer
