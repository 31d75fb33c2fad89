// Opening a database: every check, in its order, and what a failed open leaves.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "fileblock/testing/engine_test_support.h"

namespace zelk::fileblock {
namespace {

// Runs OpenFileblock and the two close calls against files in memory, with damage written into the
// files or faults injected into the file layer, and checks the status, the handle, the descriptors
// and the heap count. Each test starts from a freshly created, closed DEMO database. Damage goes
// in while the database is closed; ExpectOpen then opens it, compares the status and closes it
// again if the open succeeded. Tests that need the fileblock to stay open, or a descriptor to stay
// behind, call Open and Close directly.
class OpenTest : public FileblockTest {
 protected:
  void SetUp() override {
    FileblockTest::SetUp();
    CreateDb();
  }
  // Opens DEMO and expects `status`; a failed open must leave nothing open or allocated.
  void ExpectOpen(std::int16_t status, const std::string& what) {
    // A handle that still names an open fileblock would give kAlreadyOpened before any file is
    // looked at, so it starts null.
    fb_ = nullptr;
    const int handles = mem_.OpenDescriptors();
    Open();
    EXPECT_EQ(EngineStatus, status) << what;
    EXPECT_EQ(EngineOK, status == 0) << what;
    if (status != 0) {
      EXPECT_EQ(fb_, nullptr) << what;
      EXPECT_EQ(mem_.OpenDescriptors(), handles) << what;
      // Expecting 0 rather than an earlier value means no other fileblock may be open when this
      // helper is called.
      EXPECT_EQ(HeapUsed(), 0) << what;
    } else {
      // The close also releases the writer lock and the heap, so the next case in a table starts
      // from nothing open.
      Close();
    }
  }
};

TEST_F(OpenTest, DamagedFilesAreRefusedWithTheirStatus) {
  struct Case {
    const char* what;
    std::function<void(OpenTest&)> damage;
    std::int16_t expected;
  };
  // KeyLenFor tries only key lengths 1 to 30. 564 = 6 + 62 x 9 and 2486 = 6 + 62 x 40 follow the
  // page size formula for lengths 0 and 31, just outside that range, while 1805 is one more than
  // the size for length 20. For the counts, slot count 1 needs (1 + 1) x 1071 = 2142 bytes,
  // because the slot after the last must also fit in the file.
  const Case cases[] = {
      {"no data file", [](OpenTest& t) { t.mem_.RemoveFile("DEMO.DAT"); }, kFileNotFound},
      {"data file of 20 bytes", [](OpenTest& t) { t.TruncateTo("DEMO.DAT", 20); }, kFileReadError},
      {"key count 101", [](OpenTest& t) { t.SetByte("DEMO.DAT", 16, 101); }, kTooManyKeys},
      {"key count byte 128", [](OpenTest& t) { t.SetByte("DEMO.DAT", 16, 128); }, kTooManyKeys},
      {"key count byte 255", [](OpenTest& t) { t.SetByte("DEMO.DAT", 16, 255); }, kTooManyKeys},
      {"no index file", [](OpenTest& t) { t.mem_.RemoveFile("DEMO.IX"); }, kIndexProbablyCorrupt},
      {"index shorter than the last header",
       [](OpenTest& t) { t.TruncateTo("DEMO.IX", 8146 + 25); }, kFileReadError},
      {"page size 1805", [](OpenTest& t) { t.SetInt32("DEMO.IX", 12, 1805); },
       kPageSizeIncompatible},
      {"page size 564 (KeyLen 0)", [](OpenTest& t) { t.SetInt32("DEMO.IX", 1804 + 12, 564); },
       kPageSizeIncompatible},
      {"page size 2486 (KeyLen 31)", [](OpenTest& t) { t.SetInt32("DEMO.IX", 8146 + 12, 2486); },
       kPageSizeIncompatible},
      {"update flag 1", [](OpenTest& t) { t.SetByte("DEMO.DAT", 20, 1); }, kIndexProbablyCorrupt},
      {"update flag 7", [](OpenTest& t) { t.SetByte("DEMO.DAT", 20, 7); }, kIndexProbablyCorrupt},
      // Counts that name slots the file does not hold.
      {"slot count past the file", [](OpenTest& t) { t.SetInt32("DEMO.DAT", 8, 1); },
       kDataFileCorrupt},
      {"negative slot count", [](OpenTest& t) { t.SetInt32("DEMO.DAT", 8, -1); }, kDataFileCorrupt},
      {"free head past the slots", [](OpenTest& t) { t.SetInt32("DEMO.DAT", 0, 3); },
       kDataFileCorrupt},
      {"free head -2", [](OpenTest& t) { t.SetInt32("DEMO.DAT", 0, -2); }, kDataFileCorrupt},
      {"record length 0", [](OpenTest& t) { t.SetInt32("DEMO.DAT", 12, 0); }, kDataFileCorrupt},
      {"record length past 2^31", [](OpenTest& t) { t.SetInt32("DEMO.DAT", 12, 0x7FFFFFFF); },
       kDataFileCorrupt},
  };
  const auto dat = File("DEMO.DAT");
  const auto ix = File("DEMO.IX");
  for (const Case& c : cases) {
    // Both files are put back each time, since the case before may have changed or removed either
    // one.
    mem_.SetFile("DEMO.DAT", dat);
    mem_.SetFile("DEMO.IX", ix);
    c.damage(*this);
    // Taken after the damage, so the comparison below shows only what the open itself wrote.
    const auto damaged_dat = File("DEMO.DAT");
    ExpectOpen(c.expected, c.what);
    EXPECT_EQ(File("DEMO.DAT"), damaged_dat) << c.what << ": a refused open writes nothing";
  }
}

TEST_F(OpenTest, AcceptedBoundaries) {
  // The smallest and the largest key length.
  const KeyTableEntry keys[2] = {{1, 0}, {30, 9}};
  Fileblock fb = nullptr;
  CreateFileblock(fb, "EDGE", 21, 2, keys);
  ASSERT_TRUE(EngineOK);
  // Creation leaves the fileblock open and locked; it has to be closed before EDGE can be opened
  // again.
  CloseAllFileblocks();
  EXPECT_EQ(Int32At("EDGE.IX", 12), 626);
  // Key 2's area starts where key 1's 626 bytes end, so its header fields are found at 626 plus
  // their offset.
  EXPECT_EQ(Int32At("EDGE.IX", 626 + 12), 2424);
  EXPECT_EQ(File("EDGE.IX")[626 + 20], 9) << "KeyOption as given";
  EXPECT_EQ(File("EDGE.IX").size(), 626u + 2424u);
  Open("EDGE");
  EXPECT_TRUE(EngineOK) << EngineStatus;
  Close();
  // 100 keys passes the data file check (the index then lacks headers).
  SetByte("DEMO.DAT", 16, 100);
  // 100 is not above the limit, so the open goes on to the index. The file holds one row for five
  // keys, and the read of a sixth header finds no bytes.
  ExpectOpen(kFileReadError, "key count 100 reaches the index checks");
  // A data file longer than its counts (a partly written slot) is accepted.
  SetByte("DEMO.DAT", 16, 5);
  // With slot count 0 the check asks for (0 + 1) x 1071 bytes; 1571 is enough, as the length is
  // only a lower bound.
  TruncateTo("DEMO.DAT", 1071 + 500);
  ExpectOpen(0, "partial slot after the last");
}

TEST_F(OpenTest, ChecksComeInOrder) {
  // An index defect is reported before the update flag, a key count before the index.
  SetByte("DEMO.DAT", 20, 1);
  // The defects pile up from here: each step adds one that is found earlier than those already
  // present, so the status shows which check ran first.
  SetInt32("DEMO.IX", 1804 + 12, 1000);
  ExpectOpen(kPageSizeIncompatible, "page size before update flag");
  // Without the file the open stops before any key header is read, which hides the bad page size.
  mem_.RemoveFile("DEMO.IX");
  ExpectOpen(kIndexProbablyCorrupt, "missing index");
  // The count is read as a signed byte, so 200 becomes -56 and is refused as negative.
  SetByte("DEMO.DAT", 16, 200);
  ExpectOpen(kTooManyKeys, "key count before the index");
  TruncateTo("DEMO.DAT", 10);
  ExpectOpen(kFileReadError, "short header first");
  // The update flag comes before the count checks: a crashed database says 10010.
  mem_.RemoveFile("DEMO.DAT");
  // Creation refuses names that exist, so it works here only because both files have been removed.
  CreateDb();
  SetByte("DEMO.DAT", 20, 1);
  // On its own this count would give kDataFileCorrupt.
  SetInt32("DEMO.DAT", 8, 50);
  ExpectOpen(kIndexProbablyCorrupt, "update flag before counts");
}

TEST_F(OpenTest, FileLayerFailuresDuringOpen) {
  struct Case {
    FileCall kind;
    int nth;
    int error;
    std::int16_t expected;
  };
  // An open makes its file opens in the order data, index, dialog. EACCES shows the difference: on
  // the data or dialog file its own status comes through, while on the index all failures but
  // kTooManyOpenFiles become kIndexProbablyCorrupt.
  const Case cases[] = {
      {FileCall::kOpen, 1, EMFILE, kTooManyOpenFiles},
      {FileCall::kOpen, 1, EINVAL, kInvalidAccessMode},
      {FileCall::kOpen, 1, ENOMEDIUM, kDriveNotReady},
      {FileCall::kOpen, 1, EACCES, kUnexpectedDosError},
      {FileCall::kRead, 1, EBADF, kInvalidFileDescriptor},
      {FileCall::kOpen, 2, EMFILE, kTooManyOpenFiles},  // the index keeps 9901
      {FileCall::kOpen, 2, EACCES, kIndexProbablyCorrupt},
      {FileCall::kRead, 3, EIO, kUnexpectedDosError},     // a key header
      {FileCall::kOpen, 3, EACCES, kUnexpectedDosError},  // the dialog file
  };
  for (const Case& c : cases) {
    // The files need no restoring between these cases, because a refused open leaves them as they
    // were.
    faulty_.Clear();
    faulty_.FailCall(c.kind, c.nth, c.error);
    ExpectOpen(c.expected, std::to_string(static_cast<int>(c.kind)) + "/" + std::to_string(c.nth) +
                               "/" + std::to_string(c.error));
  }
}

TEST_F(OpenTest, AFailingCleanUpLeavesTheFirstFailureReported) {
  faulty_.Clear();
  faulty_.ShortTransfer(FileCall::kRead, 1, 10);  // the data header: 10070
  faulty_.FailCall(FileCall::kClose, 1, EBADF);   // then closing the data file fails: 9904
  // ExpectOpen would not do here, as it demands that no descriptor is left behind.
  Open();
  EXPECT_EQ(EngineStatus, kFileReadError);
  EXPECT_FALSE(EngineOK);
  EXPECT_EQ(fb_, nullptr);
  EXPECT_EQ(HeapUsed(), 0);
  EXPECT_EQ(mem_.OpenDescriptors(), 1) << "the close that failed left the data file open";
}

TEST_F(OpenTest, HandleAlreadyOpenAndMemoryShortage) {
  Open();
  ASSERT_TRUE(EngineOK);
  Fileblock same = fb_;
  Open();
  EXPECT_EQ(EngineStatus, kAlreadyOpened);
  EXPECT_EQ(fb_, same);
  Close();
  ASSERT_TRUE(EngineOK);
  // The open takes 216 bytes for the descriptor, (5 + 1) x 36 = 216 for the sections of five keys,
  // and 8 for the list node. The first three capacities each fall one byte short of one of these
  // steps; 440 is exactly enough.
  const struct {
    std::int32_t capacity;
    std::int16_t expected;
  } cases[] = {{215, kNoMemoryForFileblockOnOpen},
               {216 + 215, kNoMemoryForSectionsOnOpen},
               {216 + 216 + 7, kNoMemoryForFileblockOnOpen},
               {216 + 216 + 8, 0}};
  for (const auto& c : cases) {
    SetHeapCapacity(c.capacity);
    ExpectOpen(c.expected, std::to_string(c.capacity));
  }
}

TEST_F(OpenTest, CloseRefusesWhatIsNotOpenAndWaitsForTheDrive) {
  Fileblock none = nullptr;
  CloseFileblock(none);
  EXPECT_EQ(EngineStatus, kFileblockNotOpen);
  Open();
  ASSERT_TRUE(EngineOK);
  // A successful close sets fb_ to null, so the copy is needed to try the old handle again at the
  // end.
  Fileblock copy = fb_;
  faulty_.FailCall(FileCall::kProbe, 1, ENOMEDIUM);
  Close();
  EXPECT_EQ(EngineStatus, kDriveNotReady);
  EXPECT_EQ(fb_, copy) << "the fileblock stays open for a retry";
  faulty_.FailCall(FileCall::kProbe, 2, ENOMEDIUM);  // the index file this time
  Close();
  EXPECT_EQ(EngineStatus, kDriveNotReady);
  Close();
  EXPECT_TRUE(EngineOK);
  EXPECT_EQ(fb_, nullptr);
  // The copy is not null but no longer names an open fileblock, and gets the same status as a null
  // handle.
  CloseFileblock(copy);
  EXPECT_EQ(EngineStatus, kFileblockNotOpen);
}

TEST_F(OpenTest, CloseAllWaitsForTheDriveAndAnUnopenableDialogFailsTheOpen) {
  Open();
  ASSERT_TRUE(EngineOK);
  faulty_.Clear();
  faulty_.FailCall(FileCall::kProbe, 1, ENOMEDIUM);
  CloseAllFileblocks();
  EXPECT_EQ(EngineStatus, kDriveNotReady);
  EXPECT_EQ(mem_.OpenDescriptors(), 2) << "the fileblock stays open";
  CloseAllFileblocks();
  EXPECT_TRUE(EngineOK) << EngineStatus;
  EXPECT_EQ(mem_.OpenDescriptors(), 0);
  EXPECT_EQ(File("DEMO.DAT"), ExpectedNewDat());
  // A dialog file that exists but cannot be opened: the open fails with that status and the
  // fileblock is closed again; the dialog file stays.
  mem_.SetFile("DEMO.DIA", {0, 0xD0, 0x07});
  faulty_.Clear();
  faulty_.FailCall(FileCall::kOpen, 3, EMFILE);
  ExpectOpen(kTooManyOpenFiles, "dialog file");
  // The dialog file is erased only after a complete replay, so its contents are still there for a
  // later open.
  EXPECT_TRUE(mem_.Exists("DEMO.DIA"));
}

TEST_F(OpenTest, FailedCloseReportsNotCorrectlyClosedAndFreesTheFileblock) {
  Open();
  ASSERT_TRUE(EngineOK);
  // The stored record makes this a changed database, whose close has counts to write.
  ASSERT_EQ(Add(1), 1);
  faulty_.FailCall(FileCall::kClose, 1, EIO);  // the index file's close
  Close();
  EXPECT_EQ(EngineStatus, kNotCorrectlyClosed);
  EXPECT_EQ(fb_, nullptr);
  EXPECT_EQ(HeapUsed(), 0);
  EXPECT_EQ(File("DEMO.DAT")[20], 1) << "the header was written with the flag still set";
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 1) << "with the counts of the records stored";
  faulty_.Clear();
  ExpectOpen(kIndexProbablyCorrupt, "next open");
}

TEST_F(OpenTest, CloseAllReportsTheFirstFailureAndLeavesStatusWhenNothingIsOpen) {
  ResetStatus();
  (void)Fail(kFileReadError);
  CloseAllFileblocks();
  EXPECT_EQ(EngineStatus, kFileReadError) << "nothing open: the status stays";
  CreateDb("SECOND");
  Fileblock a = nullptr, b = nullptr;
  OpenFileblock(a, "DEMO");
  OpenFileblock(b, "SECOND");
  ASSERT_TRUE(EngineOK);
  // The closes run through DEMO's index and data files first, so DEMO is finished before the fault
  // strikes.
  faulty_.FailCall(FileCall::kClose, 3, EIO);  // SECOND's index file
  CloseAllFileblocks();
  EXPECT_EQ(EngineStatus, kNotCorrectlyClosed);
  EXPECT_EQ(HeapUsed(), 0);
  EXPECT_EQ(File("DEMO.DAT"), ExpectedNewDat());
  // The flag is set although nothing was added to SECOND, so its next open will be refused.
  EXPECT_EQ(File("SECOND.DAT")[20], 1);
  // A stale handle may be opened again.
  OpenFileblock(a, "DEMO");
  // Only a handle naming an open fileblock gives kAlreadyOpened; the old value left in it does not
  // matter.
  EXPECT_TRUE(EngineOK);
  CloseFileblock(a);
}

}  // namespace
}  // namespace zelk::fileblock
