/*
 * Drives LoadSession through its steps and checks the LoadStatus that comes back, both for normal
 * ends and for failures. The fixture reserves the page buffers before each test and releases them
 * afterwards, so the tests begin at OpenOrCreate. RecordingDialog answers the creation question
 * and counts the calls, while faulty_ makes chosen writes fail to bring about a refused record and
 * a failed close.
 */
#include "importer/load_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "importer/testing/importer_fixture.h"

namespace zelk::importer {
namespace {

// A dialog that answers the creation question from the test and writes down what it was told.
class RecordingDialog : public LoadDialog {
 public:
  explicit RecordingDialog(bool create) : create_(create) {}
  bool CreateMissing() override {
    ++asked;
    return create_;
  }
  void Created() override { ++created; }
  int asked = 0;
  int created = 0;

 private:
  bool create_;
};

class LoadSessionTest : public ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    ASSERT_TRUE(session_.Reserve().ok());
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the buffers go back before the base fixture is taken down.
    session_.Release();
    ImporterTest::TearDown();
  }
  LoadSession session_;
};

TEST_F(LoadSessionTest, OpenOrCreateEndsWhereTheDatabaseSays) {
  struct Case {
    const char* what;
    // 1071 equals kRecordLength and is accepted; 500 stands for a database made for other records.
    std::int32_t existing_length;  // 0: no database
    bool create;
    LoadEnd end;
    int asked;
    int created;
  };
  const Case cases[] = {
      {"existing", 1071, false, LoadEnd::kDone, 0, 0},
      {"missing, created", 0, true, LoadEnd::kDone, 1, 1},
      {"missing, not created", 0, false, LoadEnd::kNotCreated, 1, 0},
      {"foreign record length", 500, false, LoadEnd::kForeignLength, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mem_.RemoveFile("DEMO.DAT");
    mem_.RemoveFile("DEMO.IX");
    if (c.existing_length != 0) CreateDatabase("DEMO", c.existing_length);
    // A copy, because it is compared with the file after OpenOrCreate has opened and closed it.
    const Bytes before = c.existing_length != 0 ? File("DEMO.DAT") : Bytes();
    RecordingDialog dialog(c.create);
    const LoadStatus status = session_.OpenOrCreate(ReduceDatabaseName("DEMO"), dialog);
    EXPECT_EQ(status.end, c.end);
    EXPECT_EQ(dialog.asked, c.asked);
    EXPECT_EQ(dialog.created, c.created);
    EXPECT_EQ(session_.data_file(), "DEMO.DAT");
    if (c.end == LoadEnd::kForeignLength) {
      EXPECT_EQ(status.record_length, 500);
      EXPECT_EQ(File("DEMO.DAT"), before);  // closed again, unchanged
    }
    // The session is shared by the rows, so an opened database is closed before the next row
    // removes its files. In the foreign-length row OpenOrCreate has already closed it.
    if (status.ok()) {
      EXPECT_TRUE(session_.Close().ok());
    }
  }
}

TEST_F(LoadSessionTest, AnotherWriterIsRefusedWithItsCause) {
  CreateDatabase("DEMO");
  fileblock::PosixFileLayer other_program;
  int other = -1;
  ASSERT_EQ(other_program.Open("DEMO.DAT", other), 0);
  // The lock is held through a separate file layer, so to the session it belongs to someone else.
  ASSERT_EQ(other_program.Lock(other, true), 0);
  RecordingDialog dialog(false);
  const LoadStatus status = session_.OpenOrCreate(ReduceDatabaseName("DEMO"), dialog);
  EXPECT_EQ(status.end, LoadEnd::kOpenFailed);
  EXPECT_EQ(status.cause, fileblock::CauseKind::kInUse);
  EXPECT_NE(status.engine_status, 0);
}

TEST_F(LoadSessionTest, ARefusedRecordAndAFailedCloseAreStatuses) {
  CreateDatabase("DEMO");
  RecordingDialog dialog(false);
  ASSERT_TRUE(session_.OpenOrCreate(ReduceDatabaseName("DEMO"), dialog).ok());
  // The first add writes the update flag, then one write per record.
  faulty_.FailCall(fileblock::FileCall::kWrite, 3, ENOSPC);
  InputFile zex;
  zex.Open(WriteZex("in.zex", "**\r\nA1: one\r\n**\r\nA1: two\r\n**\r\nA1: three\r\n**\r\n"));
  const LoadStatus loaded = session_.Load(zex, [] {});
  EXPECT_EQ(loaded.end, LoadEnd::kRecordRefused);
  EXPECT_EQ(loaded.engine_status, 10075);  // the disk is full
  EXPECT_EQ(loaded.cause_text, "No space left on device");
  EXPECT_EQ(session_.count(), 1u);
  // Every write fails from here: the header that counts the record cannot be written.
  faulty_.FailCall(fileblock::FileCall::kWrite, 1, EIO, true);
  const LoadStatus closed = session_.Close();
  EXPECT_EQ(closed.end, LoadEnd::kCloseFailed);
  EXPECT_NE(closed.engine_status, 0);
}

}  // namespace
}  // namespace zelk::importer
