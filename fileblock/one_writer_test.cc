// One writer at a time, the causes behind the statuses, new files made only new, and the order
// of the writes and commits at a close.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "common/testing/temp_dir.h"
#include "fileblock/fileblock_descriptor.h"
#include "fileblock/testing/engine_test_support.h"

namespace zelk::fileblock {
namespace {

class OneWriterTest : public FileblockTest {};

TEST_F(OneWriterTest, ASecondWriterIsRefusedAndWritesNothing) {
  CreateDb();
  Open();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  Add(0x11);
  ASSERT_TRUE(EngineOK);
  const Bytes dat = File("DEMO.DAT");
  const Bytes ix = File("DEMO.IX");

  Fileblock second = nullptr;
  OpenFileblock(second, "DEMO");
  EXPECT_FALSE(EngineOK);
  EXPECT_EQ(EngineStatus, kUnexpectedDosError);
  EXPECT_EQ(EngineCause.kind, CauseKind::kInUse);
  EXPECT_EQ(EngineCauseText(), "DEMO.DAT is in use by another program");
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(File("DEMO.DAT"), dat);
  EXPECT_EQ(File("DEMO.IX"), ix);

  // The close lets it go: the next writer gets in.
  Close();
  ASSERT_TRUE(EngineOK);
  OpenFileblock(second, "DEMO");
  EXPECT_TRUE(EngineOK) << EngineStatus;
  CloseFileblock(second);
  EXPECT_TRUE(EngineOK);
}

TEST_F(OneWriterTest, ADatabaseBeingCreatedIsLockedFromItsFirstByte) {
  Fileblock created = nullptr;
  CreateFileblock(created, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  ASSERT_TRUE(EngineOK);
  Open();
  EXPECT_EQ(EngineCause.kind, CauseKind::kInUse) << EngineStatus;
  CloseAllFileblocks();
  ASSERT_TRUE(EngineOK);
  Open();
  EXPECT_TRUE(EngineOK) << EngineStatus;
}

TEST_F(OneWriterTest, CausesBesideTheStatuses) {
  struct Case {
    const char* what;
    std::function<void(OneWriterTest&)> damage;
    std::int16_t status;
    const char* cause;
  };
  const Case cases[] = {
      {"update flag left at 1", [](OneWriterTest& t) { t.SetByte("DEMO.DAT", 20, 1); },
       kIndexProbablyCorrupt, "not closed correctly"},
      {"index file missing", [](OneWriterTest& t) { t.mem_.RemoveFile("DEMO.IX"); },
       kIndexProbablyCorrupt, "DEMO.IX is missing"},
      {"index file not writable",
       [](OneWriterTest& t) { t.faulty_.FailCall(FileCall::kOpen, 2, EACCES); },
       kIndexProbablyCorrupt, "Permission denied"},
      {"data file not writable",
       [](OneWriterTest& t) { t.faulty_.FailCall(FileCall::kOpen, 1, EACCES); },
       kUnexpectedDosError, "Permission denied"},
      {"a key header cannot be read",
       [](OneWriterTest& t) { t.faulty_.FailCall(FileCall::kRead, 2, EIO); }, kUnexpectedDosError,
       "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
    faulty_.Clear();
    CreateDb();
    c.damage(*this);
    Open();
    EXPECT_FALSE(EngineOK);
    EXPECT_EQ(EngineStatus, c.status);
    EXPECT_EQ(EngineCauseText(), c.cause);
    faulty_.Clear();
  }
  // A full disk at an add: the status of a short write, the system's text as its cause.
  for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
  CreateDb();
  Open();
  ASSERT_TRUE(EngineOK);
  faulty_.FailCall(FileCall::kWrite, 2, ENOSPC);
  Add(0x22);
  EXPECT_EQ(EngineStatus, kFileWriteError);
  EXPECT_EQ(EngineCauseText(), "No space left on device");
  // The next call starts without a cause.
  faulty_.Clear();
  Add(0x23);
  EXPECT_TRUE(EngineOK);
  EXPECT_EQ(EngineCauseText(), "");
}

TEST_F(OneWriterTest, AnIndexFileWithoutItsDataFileIsRefusedNotCut) {
  const Bytes other(500, 0x5A);
  mem_.SetFile("DEMO.IX", other);
  Fileblock fb = nullptr;
  CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  EXPECT_FALSE(EngineOK);
  EXPECT_EQ(EngineStatus, kUnexpectedDosError);
  EXPECT_EQ(EngineCauseText(), "DEMO.IX already exists");
  EXPECT_EQ(File("DEMO.IX"), other);
  EXPECT_FALSE(mem_.Exists("DEMO.DAT")) << "the data file it had made is taken away again";
}

// The order at the close of a changed database: the last record, a commit of the data, the
// header, another commit, and only then the close. The creation commits its folder.
TEST_F(OneWriterTest, DurableCloseOrder) {
  faulty_.Clear();
  CreateDb();
  EXPECT_EQ(faulty_.calls(FileCall::kSyncFolder), 1);
  Open();
  ASSERT_TRUE(EngineOK);
  const int data = fb_->data.handle;
  Add(0x31);
  Add(0x32);
  faulty_.Clear();
  Add(0x33);
  Close();
  ASSERT_TRUE(EngineOK);
  std::string order;
  for (const auto& call : faulty_.log()) {
    if (call.handle != data) continue;
    if (call.kind == FileCall::kWrite) order += "W" + std::to_string(call.count) + " ";
    if (call.kind == FileCall::kSync) order += "S ";
    if (call.kind == FileCall::kClose) order += "C";
  }
  EXPECT_EQ(order, "W1071 S W21 S C");
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 3);

  // A failed commit before the header: the header keeps the update flag set.
  Open();
  Add(0x34);
  faulty_.Clear();
  faulty_.FailCall(FileCall::kSync, 2, EIO);  // the index's commit is the first
  Close();
  EXPECT_EQ(EngineStatus, kNotCorrectlyClosed);
  EXPECT_EQ(File("DEMO.DAT")[20], 1);
}

TEST_F(OneWriterTest, AnUnchangedDatabaseIsClosedWithoutCommits) {
  CreateDb();
  Open();
  faulty_.Clear();
  Close();
  ASSERT_TRUE(EngineOK);
  EXPECT_EQ(faulty_.calls(FileCall::kSync), 0);
  EXPECT_EQ(faulty_.calls(FileCall::kWrite), 0);
}

// The same on real files: the locks are the system's, between two opens as between programs.
class PosixOneWriterTest : public PosixEngineTest {};

TEST_F(PosixOneWriterTest, TheSystemLockRefusesASecondWriter) {
  Fileblock fb = nullptr;
  CreateFileblock(fb, Path("DEMO"), kZelkRecordLength, 5, kZelkKeys.data());
  ASSERT_TRUE(EngineOK);
  CloseAllFileblocks();
  OpenFileblock(fb, Path("DEMO"));
  ASSERT_TRUE(EngineOK);
  Fileblock second = nullptr;
  OpenFileblock(second, Path("DEMO"));
  EXPECT_EQ(EngineStatus, kUnexpectedDosError);
  EXPECT_EQ(EngineCauseText(), Path("DEMO.DAT") + " is in use by another program");
  CloseFileblock(fb);
  OpenFileblock(second, Path("DEMO"));
  EXPECT_TRUE(EngineOK) << EngineStatus;
}

TEST_F(PosixOneWriterTest, SymbolicLinksAtTheNewNamesAreNotFollowed) {
  { std::ofstream(Path("target")) << "keep me"; }
  ASSERT_EQ(::symlink(Path("target").c_str(), Path("DEMO.IX").c_str()), 0);
  Fileblock fb = nullptr;
  CreateFileblock(fb, Path("DEMO"), kZelkRecordLength, 5, kZelkKeys.data());
  EXPECT_FALSE(EngineOK);
  EXPECT_EQ(ReadText("target"), "keep me");
  EXPECT_NE(::access(Path("DEMO.DAT").c_str(), F_OK), 0);

  ASSERT_EQ(::unlink(Path("DEMO.IX").c_str()), 0);
  ASSERT_EQ(::symlink(Path("elsewhere").c_str(), Path("DEMO.DAT").c_str()), 0);  // dangling
  CreateFileblock(fb, Path("DEMO"), kZelkRecordLength, 5, kZelkKeys.data());
  EXPECT_FALSE(EngineOK);
  EXPECT_NE(::access(Path("elsewhere").c_str(), F_OK), 0) << "the link's target was created";
}

}  // namespace
}  // namespace zelk::fileblock
