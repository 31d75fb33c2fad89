// Creating a database, closing it, and the files it leaves.

#include <gtest/gtest.h>

#include <cerrno>

#include "fileblock/testing/engine_test_support.h"

namespace zelk::fileblock {
namespace {

using CreateTest = FileblockTest;

// Until a close, slot 0 is 1071 bytes with only the flag at byte 20 set, and the index is one row
// of zeros: 9640 bytes, the five page sizes added up.
TEST_F(CreateTest, BeforeTheFirstCloseTheFilesHoldTheProvisionalState) {
  Fileblock fb = nullptr;
  CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  ASSERT_TRUE(EngineOK) << EngineStatus;
  ASSERT_NE(fb, nullptr);
  std::vector<std::uint8_t> dat(1071, 0);
  dat[20] = 1;
  EXPECT_EQ(File("DEMO.DAT"), dat);
  EXPECT_EQ(File("DEMO.IX"), std::vector<std::uint8_t>(9640, 0));
  EXPECT_FALSE(mem_.Exists("DEMO.DIA"));
  EXPECT_EQ(RecordLengthOf(fb), 1071);
}

TEST_F(CreateTest, NewDatabaseAfterCloseIsByteExact) {
  CreateDb();
  EXPECT_EQ(File("DEMO.DAT"), ExpectedNewDat());
  EXPECT_EQ(File("DEMO.IX"), ExpectedNewIx());
  EXPECT_EQ(mem_.OpenDescriptors(), 0);
  // Opening and closing again leaves both files exactly as they were.
  Open();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  Close();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_EQ(fb_, nullptr);
  EXPECT_EQ(File("DEMO.DAT"), ExpectedNewDat());
  EXPECT_EQ(File("DEMO.IX"), ExpectedNewIx());
}

// The counters are cleared after the opening, so the count covers the close alone.
TEST_F(CreateTest, OpenAndCloseOfAnUnchangedDatabaseWritesNothing) {
  CreateDb();
  Open();
  ASSERT_TRUE(EngineOK);
  faulty_.Clear();
  Close();
  ASSERT_TRUE(EngineOK);
  EXPECT_EQ(faulty_.calls(FileCall::kWrite), 0);
}

// InitEngine drops the open fileblock without closing it, which leaves the provisional header with
// update flag 1 and record length 0 on the disk, and Open must refuse that state.
TEST_F(CreateTest, CrashBeforeTheFirstCloseIsRefusedAtOpen) {
  Fileblock fb = nullptr;
  CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  ASSERT_TRUE(EngineOK);
  InitEngine();  // the run ends without closing (the files stay as written)
  Open();
  EXPECT_EQ(EngineStatus, kIndexProbablyCorrupt);
  EXPECT_EQ(fb_, nullptr);
}

TEST_F(CreateTest, ArgumentChecksCreateNoFile) {
  const KeyTableEntry long_key[2] = {{20, 1}, {31, 1}};
  const struct {
    std::int32_t record_length;
    std::int16_t key_count;
    const KeyTableEntry* table;
    std::int16_t expected;
  } cases[] = {
      {20, 5, kZelkKeys.data(), kRecordLengthOutOfRange},
      {-1, 5, kZelkKeys.data(), kRecordLengthOutOfRange},
      {1071, 101, kZelkKeys.data(), kInvalidNumberOfKeys},
      {1071, -1, kZelkKeys.data(), kInvalidNumberOfKeys},
      {1071, 2, long_key, kKeyLengthTooLong},
  };
  for (const auto& c : cases) {
    Fileblock fb = nullptr;
    CreateFileblock(fb, "DEMO", c.record_length, c.key_count, c.table);
    EXPECT_EQ(EngineStatus, c.expected);
    EXPECT_FALSE(EngineOK);
    EXPECT_EQ(fb, nullptr);
    EXPECT_TRUE(mem_.FileNames().empty()) << c.expected;
    EXPECT_EQ(mem_.OpenDescriptors(), 0);
    EXPECT_EQ(HeapUsed(), 0);
  }
}

TEST_F(CreateTest, SmallestRecordLengthAndNoKeys) {
  mem_.SetFile("SMALL.IX", {1, 2, 3});
  Fileblock fb = nullptr;
  CreateFileblock(fb, "SMALL", 21, 0, nullptr);
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_FALSE(mem_.Exists("SMALL.IX")) << "a database without keys erases a leftover index";
  CloseAllFileblocks();
  ASSERT_TRUE(EngineOK);
  // The closed header: free head -1 is four bytes FF, byte 12 is the low byte of record length 21,
  // and the counts, key count and update flag are 0. At 21 bytes a slot, nothing follows the
  // header.
  std::vector<std::uint8_t> dat(21, 0);
  for (int i = 0; i < 4; ++i) dat[i] = 0xFF;
  dat[12] = 21;
  EXPECT_EQ(File("SMALL.DAT"), dat);
  // Opening it looks for no index file.
  faulty_.Clear();
  Open("SMALL");
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_EQ(faulty_.calls(FileCall::kOpen), 2);  // the data file and the dialog file
  const std::vector<std::uint8_t> record(21, 7);
  RecordNumber n = 0;
  AddRecord(fb_, n, record.data(), record.size());
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_EQ(n, 1);
  Close();
  EXPECT_EQ(File("SMALL.DAT").size(), 42u);
}

TEST_F(CreateTest, LeftoverDialogFileIsErasedAndSemicolonNamesSplit) {
  mem_.SetFile("D1.DIA", {0, 0xD0, 0x07});
  Fileblock fb = nullptr;
  CreateFileblock(fb, "D1;D2;D3", kZelkRecordLength, 5, kZelkKeys.data());
  ASSERT_TRUE(EngineOK);
  CloseAllFileblocks();
  EXPECT_EQ(mem_.FileNames(), (std::vector<std::string>{"D1.DAT", "D2.IX"}));
  EXPECT_EQ(File("D1.DAT"), ExpectedNewDat());
  Open("D1;D2");
  EXPECT_TRUE(EngineOK);
}

TEST_F(CreateTest, FailedCreateStepsLeaveNoFiles) {
  struct Case {
    FileCall kind;
    int nth;
    int error;
    std::int16_t expected;
  };
  const Case cases[] = {
      {FileCall::kCreate, 1, ENOENT, kInvalidPathName},      // the data file
      {FileCall::kCreate, 2, EMFILE, kTooManyOpenFiles},     // the index file
      {FileCall::kWrite, 1, EIO, kUnexpectedDosError},       // slot 0
      {FileCall::kWrite, 2, EBADF, kInvalidFileDescriptor},  // the provisional header
      {FileCall::kWrite, 3, ENOMEDIUM, kDriveNotReady},      // the header row
      {FileCall::kSeek, 3, EIO, kUnexpectedDosError},
  };
  for (const Case& c : cases) {
    faulty_.Clear();
    faulty_.FailCall(c.kind, c.nth, c.error);
    Fileblock fb = nullptr;
    CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
    EXPECT_EQ(EngineStatus, c.expected) << c.nth;
    EXPECT_EQ(fb, nullptr);
    EXPECT_TRUE(mem_.FileNames().empty()) << c.nth;
    EXPECT_EQ(mem_.OpenDescriptors(), 0);
    EXPECT_EQ(HeapUsed(), 0);
  }
  faulty_.Clear();
  faulty_.ShortTransfer(FileCall::kWrite, 2, 10);
  Fileblock fb = nullptr;
  CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  EXPECT_EQ(EngineStatus, kFileWriteError);
  EXPECT_TRUE(mem_.FileNames().empty());
}

// Erase 1 is the leftover dialog file, tried before any file is made, so erase 2 is the index file
// during the clean-up. Its failure must neither replace the first status nor keep the data file
// from being erased after it.
TEST_F(CreateTest, AFailingCleanUpLeavesTheFirstFailureReported) {
  faulty_.Clear();
  faulty_.ShortTransfer(FileCall::kWrite, 2, 10);  // 10075
  faulty_.FailCall(FileCall::kErase, 2, EACCES);   // then erasing the index file fails: 10140
  Fileblock fb = nullptr;
  CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  EXPECT_EQ(EngineStatus, kFileWriteError);
  EXPECT_FALSE(EngineOK);
  EXPECT_EQ(fb, nullptr);
  EXPECT_EQ(HeapUsed(), 0);
  EXPECT_EQ(mem_.FileNames(), (std::vector<std::string>{"DEMO.IX"}))
      << "the erase that failed left the index file";
}

// Room for 1071 bytes takes slot 0 whole and stops the header written over it; the last value is
// one byte short of the 9640-byte row.
TEST_F(CreateTest, FullDiskGivesFileWriteErrorWhereverTheRoomEnds) {
  // The room ends in slot 0, in the header row of the index, or before anything fits; the
  // directory entry itself may find no room (ENOSPC at create) or the file-size limit stop it.
  for (std::int64_t room : {0, 1, 500, 1071, 1071 + 21 + 4000, 1071 + 21 + 9639}) {
    faulty_.Clear();
    faulty_.DiskFullAfter(room);
    Fileblock fb = nullptr;
    CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
    EXPECT_EQ(EngineStatus, kFileWriteError) << room;
    EXPECT_EQ(StatusText(EngineStatus), "File write error");
    EXPECT_TRUE(mem_.FileNames().empty()) << room;
  }
  for (int error : {ENOSPC, EDQUOT, EFBIG}) {
    // Create 1 is the data file and create 2 the index file, so the second round also checks that
    // the data file is taken away again.
    for (int nth : {1, 2}) {
      faulty_.Clear();
      faulty_.FailCall(FileCall::kCreate, nth, error);
      Fileblock fb = nullptr;
      CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
      EXPECT_EQ(EngineStatus, kFileWriteError) << error << " at create " << nth;
      EXPECT_TRUE(mem_.FileNames().empty());
    }
  }
  faulty_.Clear();
  // Slot 0, the provisional header over it and the header row: every byte written counts.
  faulty_.DiskFullAfter(1071 + 21 + 9640);
  Fileblock fb = nullptr;
  CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  EXPECT_TRUE(EngineOK) << "exactly the room the new database needs";
  faulty_.Clear();
  CloseAllFileblocks();
  EXPECT_TRUE(EngineOK);
}

// Each capacity but the last is one short of what a step needs: 215 stops the descriptor, 431 the
// sections and 439 the list node, by which time both files are written and must be removed. 440 is
// just enough, and the close gives it all back.
TEST_F(CreateTest, MemoryShortageOnCreate) {
  // Descriptor 216, sections 6 x 36 = 216, list node 8.
  const struct {
    std::int32_t capacity;
    std::int16_t expected;
  } cases[] = {{215, kNoMemoryForFileblockOnCreate},
               {216 + 215, kNoMemoryForSectionsOnCreate},
               {216 + 216 + 7, kNoMemoryForFileblockOnCreate},
               {216 + 216 + 8, 0}};
  for (const auto& c : cases) {
    SetHeapCapacity(c.capacity);
    Fileblock fb = nullptr;
    CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
    EXPECT_EQ(EngineStatus, c.expected) << c.capacity;
    if (c.expected != 0) {
      EXPECT_EQ(fb, nullptr);
      EXPECT_TRUE(mem_.FileNames().empty()) << c.capacity;
      EXPECT_EQ(HeapUsed(), 0);
    } else {
      EXPECT_EQ(HeapUsed(), 440);
      CloseAllFileblocks();
      EXPECT_EQ(HeapUsed(), 0);
    }
  }
}

TEST_F(CreateTest, EndOfProgramStepClosesOpenFileblocks) {
  Fileblock fb = nullptr;
  CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  ASSERT_TRUE(EngineOK);
  RunExitSteps();
  EXPECT_EQ(File("DEMO.DAT"), ExpectedNewDat());
  EXPECT_EQ(File("DEMO.IX"), ExpectedNewIx());
  EXPECT_EQ(mem_.OpenDescriptors(), 0);
  InitEngine();  // registers the step again for the next run
}

}  // namespace
}  // namespace zelk::fileblock

namespace zelk::fileblock {
namespace {

// Names are stored as their first 64 characters; a longer formed name must not make the
// data, index and dialog files one and the same cut file.
TEST_F(CreateTest, NamesLongerThanSixtyFourCharactersTouchNoFile) {
  const std::string stem(62, 'N');  // stem.DAT and stem.DIA cut to the same 64 characters
  const std::string cut = (stem + ".DAT").substr(0, 64);
  mem_.SetFile(cut, Bytes(1071, 0x5A));  // an unrelated file under the cut name

  Fileblock fb = nullptr;
  CreateFileblock(fb, stem, kZelkRecordLength, 5, kZelkKeys.data());
  EXPECT_FALSE(EngineOK);
  EXPECT_EQ(EngineStatus, kInvalidPathName);
  EXPECT_EQ(fb, nullptr);

  Open(stem);
  EXPECT_FALSE(EngineOK);
  EXPECT_EQ(EngineStatus, kFileNotFound);
  EXPECT_EQ(fb_, nullptr);

  EXPECT_EQ(File(cut), Bytes(1071, 0x5A));
  EXPECT_EQ(mem_.OpenDescriptors(), 0);
  EXPECT_FALSE(EngineFileExists(DataFileName(stem)));
}

}  // namespace
}  // namespace zelk::fileblock
