// The load from the command line: the same records in the same slots as the screens, and
// every way it fails, with the database in memory behind the fault injector.

#include "importer/batch_load.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "common/exit_steps.h"
#include "common/file_seam.h"
#include "fileblock/engine.h"
#include "fileblock/heap_model.h"
#include "importer/testing/importer_fixture.h"

namespace zelk::importer {
namespace {

using fileblock::FileCall;

constexpr const char* kThreeRecords =
    "**\r\nA1: Smith, A.\r\nT1: First title\r\n**\r\nA1: Jones, B.\r\nN1: a note\r\n**\r\n"
    "T1: Third\r\nSU: subject\r\n**\r\nA1: never stored\r\n";

class BatchLoadTest : public ImporterTest {
 protected:
  // Runs the batch load; returns the failure's message, or "" and the result in *result.
  std::string Load(const std::string& database, const std::string& zex, bool create,
                   BatchLoadResult* result = nullptr, LoadProgress* progress = nullptr) {
    NoLoadProgress none;
    try {
      BatchLoadResult r = RunBatchLoad({database, zex, create}, progress ? *progress : none);
      if (result != nullptr) *result = r;
      return "";
    } catch (const LoadFailure& failure) {
      EXPECT_EQ(failure.code, 1);
      return failure.message;
    }
  }
};

TEST_F(BatchLoadTest, StoresWhatTheScreensStore) {
  const std::string zex = WriteZex("in.zex", kThreeRecords);
  // The screens: a new database, then the same file again into the existing one.
  for (int run = 0; run < 2; ++run) {
    TypeBegin();
    TypeLine("SCREEN");
    if (run == 0) term().PushKey('y');
    TypeLine(zex);
    ASSERT_EQ(RunProgram(), 0);
    RunExitSteps();
    fileblock::InitEngine();
  }
  // The batch: created by the first run, appended to by the second.
  BatchLoadResult result;
  EXPECT_EQ(Load("batch.dat", zex, true, &result), "");
  EXPECT_EQ(result.count, 3u);
  EXPECT_EQ(result.data_file_name, "batch.DAT");
  EXPECT_EQ(Load("BATCH", zex, false, &result), "");
  EXPECT_EQ(result.data_file_name, "batch.DAT") << "found as the engine finds it";
  EXPECT_EQ(File("batch.DAT"), File("SCREEN.DAT"));
  EXPECT_EQ(File("batch.IX"), File("SCREEN.IX"));
  EXPECT_EQ(Int32At(File("batch.DAT"), 8), 6);
  EXPECT_EQ(mem_.OpenDescriptors(), 0);
  EXPECT_EQ(fileblock::HeapUsed(), 0);
}

TEST_F(BatchLoadTest, MissingDatabaseNeedsCreate) {
  const std::string zex = WriteZex("in.zex", kThreeRecords);
  EXPECT_EQ(Load("demo", zex, false),
            "demo.DAT does not exist (add --create to make a new database)");
  EXPECT_TRUE(DatabaseFiles().empty());
  // An existing database is used as it is, with or without --create.
  CreateDatabase("DEMO");
  EXPECT_EQ(Load("demo", zex, true), "");
  EXPECT_EQ(Int32At(File("DEMO.DAT"), 8), 3);
}

enum class Setup { kNone, kDemo, kDemoNotClosed, kOther500, kSmallHeap };

struct Failure {
  const char* what;
  Setup setup;
  FileCall call;  // kAny: no fault
  int nth;
  int error;
  bool persistent;
  const char* database;
  std::string message;
};

// A case shows as its name and database, not as the bytes of the struct.
void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.what << " (database " << failure.database << ")";
}

class BatchLoadFailureTest : public BatchLoadTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(BatchLoadFailureTest, EndsWithOneAndSaysWhy) {
  const Failure& f = GetParam();
  switch (f.setup) {
    case Setup::kNone:
      break;
    case Setup::kDemo:
      CreateDatabase("DEMO");
      break;
    case Setup::kDemoNotClosed: {
      CreateDatabase("DEMO");
      Bytes dat = File("DEMO.DAT");
      dat[20] = 1;
      mem_.SetFile("DEMO.DAT", dat);
      break;
    }
    case Setup::kOther500:
      CreateDatabase("OTHER", 500);
      break;
    case Setup::kSmallHeap:
      fileblock::SetHeapCapacity(5 * 2451 + 100);  // room for five page buffers only
      break;
  }
  faulty_.Clear();
  if (f.call != FileCall::kAny) faulty_.FailCall(f.call, f.nth, f.error, f.persistent);
  const auto before = DatabaseFiles();
  EXPECT_EQ(Load(f.database, WriteZex("in.zex", kThreeRecords), true), f.message);
  RunExitSteps();
  // (A close the injector failed leaves its handle open in the memory files.)
  if (f.call != FileCall::kClose) {
    EXPECT_EQ(mem_.OpenDescriptors(), 0);
  }
  fileblock::ReleasePagestack();
  EXPECT_EQ(fileblock::HeapUsed(), 0);
  if (f.call == FileCall::kCreate) {
    EXPECT_TRUE(DatabaseFiles().empty()) << "no partly created database";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BatchLoadFailureTest,
    ::testing::Values(
        Failure{"Creation", Setup::kNone, FileCall::kCreate, 1, ENOENT, false, "nodir/db",
                "cannot create nodir/db.DAT: error 9900: Invalid path name (No such file or "
                "directory)"},
        Failure{"CloseAfterCreation", Setup::kNone, FileCall::kClose, 1, EIO, false, "fresh",
                "cannot create fresh.DAT: error 10160: " + fileblock::StatusText(10160) +
                    " (Input/output error)"},
        Failure{"Open", Setup::kDemoNotClosed, FileCall::kAny, 0, 0, false, "DEMO",
                "cannot open DEMO.DAT: error 10010: " + fileblock::StatusText(10010) +
                    " (not closed correctly)"},
        Failure{"ForeignRecordLength", Setup::kOther500, FileCall::kAny, 0, 0, false, "other",
                "OTHER.DAT holds records of 500 bytes, not 1071: it is not a ZELK database; no "
                "record was added to it"},
        // Writes of a load: the update flag, then one per record.
        Failure{"RefusedRecord", Setup::kDemo, FileCall::kWrite, 4, ENOSPC, false, "DEMO",
                "unable to add a record to the database: error 10075: " +
                    fileblock::StatusText(10075) + " (No space left on device)"},
        Failure{"FailedClose", Setup::kDemo, FileCall::kWrite, 5, ENOSPC, true, "DEMO",
                "DEMO.DAT was not closed correctly: error 10160: " + fileblock::StatusText(10160) +
                    " (No space left on device)"},
        Failure{"Memory", Setup::kSmallHeap, FileCall::kAny, 0, 0, false, "DEMO",
                "Insufficient memory to run this application"}),
    [](const ::testing::TestParamInfo<Failure>& param) { return std::string(param.param.what); });

TEST_F(BatchLoadTest, RefusedRecordKeepsTheRecordsBeforeIt) {
  CreateDatabase("DEMO");
  faulty_.Clear();
  faulty_.FailCall(FileCall::kWrite, 4, ENOSPC);
  EXPECT_NE(Load("DEMO", WriteZex("in.zex", kThreeRecords), false), "");
  RunExitSteps();  // the engine's close-all, as at the end of the program
  EXPECT_EQ(File("DEMO.DAT")[20], 0);
  EXPECT_EQ(Int32At(File("DEMO.DAT"), 8), 2);
}

TEST_F(BatchLoadTest, ZexNotFoundOrUnreadable) {
  CreateDatabase("DEMO");
  EXPECT_EQ(Load("DEMO", dir_ + "/missing.zex", false), dir_ + "/missing.zex not found");
  // Found under another letter case, as on the screens.
  WriteZex("UPPER.ZEX", kThreeRecords);
  EXPECT_EQ(Load("DEMO", dir_ + "/upper.zex", false), "");
  const std::string zex = WriteZex("in.zex", kThreeRecords);
  FileOps ops = CurrentFileOps();
  ops.read = [](int, void*, std::size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  ScopedFileOps failing(ops);
  try {
    Load("DEMO", zex, false);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number, EIO);
    EXPECT_EQ(error.place, "reading " + zex);
  }
}

// A progress that ends the run after a number of records, as a signal does.
class StopAfter : public LoadProgress {
 public:
  explicit StopAfter(RecordCount n) : n_(n) {}
  void RecordStored(RecordCount count, const InputFile&) override {
    if (count == n_) throw ProgramExit{143};
  }

 private:
  RecordCount n_;
};

TEST_F(BatchLoadTest, EndedMidLoadTheDatabaseIsClosedCorrectly) {
  CreateDatabase("DEMO");
  std::string text = "**\r\n";
  for (int i = 0; i < 50; ++i) text += "A1: author " + std::to_string(i) + "\r\n**\r\n";
  StopAfter stop(20);
  try {
    Load("DEMO", WriteZex("in.zex", text), false, nullptr, &stop);
    ADD_FAILURE() << "not ended";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 143);
  }
  RunExitSteps();
  const Bytes& dat = File("DEMO.DAT");
  EXPECT_EQ(dat[20], 0) << "closed correctly";
  EXPECT_EQ(Int32At(dat, 8), 20);
  EXPECT_EQ(dat.size(), 21 * kRecordLength);
  EXPECT_EQ(FieldText(Slot(dat, 20), zex::kA1), "author 19");
}

TEST_F(BatchLoadTest, TheWayOutAndTheCausesOfAnOpenThatFails) {
  CreateDatabase("DEMO");
  const std::string zex = WriteZex("in.zex", kThreeRecords);
  // Another program writes to the database: refused at once, nothing written.
  fileblock::Fileblock other = nullptr;
  fileblock::OpenFileblock(other, "DEMO");
  ASSERT_TRUE(fileblock::EngineOK);
  const Bytes dat = File("DEMO.DAT");
  EXPECT_EQ(Load("DEMO", zex, false), "DEMO.DAT is in use by another program");
  EXPECT_EQ(File("DEMO.DAT"), dat);
  fileblock::CloseFileblock(other);
  // Not closed correctly: the message names the repair on a line of its own.
  Bytes flagged = File("DEMO.DAT");
  flagged[20] = 1;
  mem_.SetFile("DEMO.DAT", flagged);
  NoLoadProgress none;
  try {
    RunBatchLoad({"demo.dat", zex, false}, none);
    ADD_FAILURE() << "loaded";
  } catch (const LoadFailure& failure) {
    EXPECT_EQ(failure.hint, "Not closed correctly: zelkload --repair demo.dat mends it.");
  }
  // The index file is missing.
  flagged[20] = 0;
  mem_.SetFile("DEMO.DAT", flagged);
  mem_.RemoveFile("DEMO.IX");
  EXPECT_EQ(Load("DEMO", zex, false),
            "cannot open DEMO.DAT: error 10010: Index file probably corrupt (DEMO.IX is missing)");
}

TEST_F(BatchLoadTest, AFileWithTextButNoRecordIsAFailure) {
  CreateDatabase("DEMO");
  const std::string none = WriteZex("none.zex", "A1: no separator\r\nT1: at all\r\n");
  EXPECT_EQ(Load("DEMO", none, false), "no records found in " + none);
  EXPECT_EQ(Int32At(File("DEMO.DAT"), 8), 0);
  EXPECT_EQ(Load("DEMO", WriteZex("empty.zex", ""), false), "") << "an empty file is no fault";
}

}  // namespace
}  // namespace zelk::importer
