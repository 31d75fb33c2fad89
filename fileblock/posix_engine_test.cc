// The engine over real files in a scratch directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "common/testing/temp_dir.h"
#include "fileblock/testing/engine_test_support.h"

namespace zelk::fileblock {
namespace {

TEST_F(PosixEngineTest, CreateAddCloseOnDisk) {
  Fileblock fb = nullptr;
  CreateFileblock(fb, dir_ + "/DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  ASSERT_TRUE(EngineOK) << EngineStatus;
  CloseAllFileblocks();
  ASSERT_TRUE(EngineOK);
  EXPECT_EQ(Read("DEMO.DAT"), ExpectedNewDat());
  EXPECT_EQ(Read("DEMO.IX"), ExpectedNewIx());
  EXPECT_TRUE(EngineFileExists(DataFileName(dir_ + "/demo")));

  // Opened under another letter case, the existing files are used.
  OpenFileblock(fb, dir_ + "/demo");
  ASSERT_TRUE(EngineOK) << EngineStatus;
  std::vector<std::uint8_t> record(1071, 0x61);
  RecordNumber n = 0;
  AddRecord(fb, n, record.data(), record.size());
  ASSERT_TRUE(EngineOK);
  EXPECT_EQ(n, 1);
  // Byte 20 of the data header is the update flag. The add has already put 1 there on disk while
  // the fileblock is open; the comparison after the close expects the byte of a new file again.
  EXPECT_EQ(Read("DEMO.DAT")[20], 1);
  CloseFileblock(fb);
  ASSERT_TRUE(EngineOK);
  EXPECT_FALSE(Exists("demo.DAT")) << "no second file under the other spelling";
  auto expected = ExpectedNewDat();
  // Of the header, only the low byte of the slot count at offset 8 changes. Slot 1 takes bytes
  // 1071 to 2141, filled with the record's 0x61.
  expected[8] = 1;
  expected.resize(2 * 1071, 0x61);
  EXPECT_EQ(Read("DEMO.DAT"), expected);
}

TEST_F(PosixEngineTest, DialogFileUnderAnotherCaseIsReplayedAndErased) {
  Fileblock fb = nullptr;
  CreateFileblock(fb, dir_ + "/DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  CloseAllFileblocks();
  // The length 3 is given because the text starts with a zero byte, where a plain C string would
  // end. The replay starts at byte 1 and reads the little-endian type 0x07D0 = 2000; an unknown
  // type would fail the open.
  temp_.Write("demo.dia", std::string("\0\xD0\x07", 3));
  OpenFileblock(fb, dir_ + "/DEMO");
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_FALSE(Exists("demo.dia"));
  CloseFileblock(fb);
  EXPECT_EQ(Read("DEMO.DAT"), ExpectedNewDat());
}

// 2147483647 / 1071 gives 2005120 whole slots. Slot 0 is the header, so the last record number is
// 2005119. That slot ends at byte 2147483520, 127 short of the limit, and one more would pass it.
TEST_F(PosixEngineTest, DataFileAtTwoGigabytesIsFull) {
  // A sparse data file one slot short of the largest the 32-bit offsets allow.
  constexpr std::int64_t kLastSlot = 0x7FFFFFFF / 1071 - 1;
  Fileblock fb = nullptr;
  CreateFileblock(fb, dir_ + "/BIG", kZelkRecordLength, 5, kZelkKeys.data());
  CloseAllFileblocks();
  ASSERT_TRUE(EngineOK);
  const std::string dat = dir_ + "/BIG.DAT";
  if (truncate(dat.c_str(), kLastSlot * 1071) != 0) GTEST_SKIP() << "no sparse 2 GB file here";
  {
    std::fstream f(dat, std::ios::binary | std::ios::in | std::ios::out);
    std::uint8_t count[4];
    // The longer file now has slots 0 to 2005118, so the count is set to 2005118 and the next add
    // takes 2005119.
    PutInt32LE(count, static_cast<std::int32_t>(kLastSlot - 1));
    f.seekp(8);
    f.write(reinterpret_cast<const char*>(count), 4);
  }
  OpenFileblock(fb, dir_ + "/BIG");
  ASSERT_TRUE(EngineOK) << EngineStatus;
  std::vector<std::uint8_t> record(1071, 0x61);
  RecordNumber n = 0;
  AddRecord(fb, n, record.data(), record.size());
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_EQ(n, kLastSlot);
  AddRecord(fb, n, record.data(), record.size());
  EXPECT_EQ(EngineStatus, kDataFileFull);
  EXPECT_EQ(StatusText(EngineStatus), "Data file full (2 GB)");
  CloseFileblock(fb);
  ASSERT_TRUE(EngineOK);
  struct stat st {};
  ASSERT_EQ(stat(dat.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, (kLastSlot + 1) * 1071);
  EXPECT_LE(st.st_size, 0x7FFFFFFF);
  std::ifstream in(dat, std::ios::binary);
  std::uint8_t header[21];
  in.read(reinterpret_cast<char*>(header), 21);
  // The refused add is not counted: the count stops at the slot that was written, and the close
  // has set the update flag back to 0.
  EXPECT_EQ(GetInt32LE(header + 8), kLastSlot);
  EXPECT_EQ(header[20], 0);
  // The full database still opens; it is refused more records the same way.
  OpenFileblock(fb, dir_ + "/BIG");
  ASSERT_TRUE(EngineOK) << EngineStatus;
  AddRecord(fb, n, record.data(), record.size());
  EXPECT_EQ(EngineStatus, kDataFileFull);
  CloseFileblock(fb);
  EXPECT_TRUE(EngineOK);
}

// Creating in a missing folder reports an invalid path, opening a missing database a missing file.
// The failed open must not leave an empty data file behind.
TEST_F(PosixEngineTest, MissingDirectoryAndMissingDatabase) {
  Fileblock fb = nullptr;
  CreateFileblock(fb, dir_ + "/nodir/DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  EXPECT_EQ(EngineStatus, kInvalidPathName);
  OpenFileblock(fb, dir_ + "/NONE");
  EXPECT_EQ(EngineStatus, kFileNotFound);
  EXPECT_FALSE(EngineFileExists(dir_ + "/NONE.DAT"));
}

}  // namespace
}  // namespace zelk::fileblock
