// Adding records: slot numbers, the bytes written, the free chain and failures.

#include "fileblock/add_record.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "fileblock/testing/engine_test_support.h"

namespace zelk::fileblock {
namespace {

class AddTest : public FileblockTest {
 protected:
  void SetUp() override {
    FileblockTest::SetUp();
    CreateDb();
    Open();
    ASSERT_TRUE(EngineOK);
  }
  // Reopens DEMO after putting slots on its free chain: `chain` lists (slot, link) pairs and
  // the header gets FreeHead `head`, FreeCount `count`, SlotCount `slots`.
  void ReopenWithChain(std::int32_t head, std::int32_t count, std::int32_t slots,
                       std::initializer_list<std::pair<std::int32_t, std::int32_t>> chain) {
    Close();
    ASSERT_TRUE(EngineOK);
    TruncateTo("DEMO.DAT", static_cast<std::size_t>(slots + 1) * 1071);
    SetInt32("DEMO.DAT", 0, head);
    SetInt32("DEMO.DAT", 4, count);
    SetInt32("DEMO.DAT", 8, slots);
    for (const auto& [slot, link] : chain) SetInt32("DEMO.DAT", slot * 1071, link);
    Open();
    ASSERT_TRUE(EngineOK) << EngineStatus;
  }
};

TEST_F(AddTest, FirstAddSetsTheFlagThenWritesTheRecord) {
  faulty_.Clear();
  EXPECT_EQ(Add(0x41), 1);
  ASSERT_TRUE(EngineOK);
  // Two positioned writes: the flag byte, then the record; no reads, no header write.
  ASSERT_EQ(faulty_.calls(FileCall::kWrite), 2);
  EXPECT_EQ(faulty_.log()[1].count, 1u);
  EXPECT_EQ(faulty_.calls(FileCall::kRead), 0);
  auto dat = ExpectedNewDat();
  dat[20] = 1;  // set, counts still those of the open
  dat.resize(2 * 1071, 0x41);
  EXPECT_EQ(File("DEMO.DAT"), dat);
  Close();
  ASSERT_TRUE(EngineOK);
  dat[20] = 0;
  dat[8] = 1;  // SlotCount
  EXPECT_EQ(File("DEMO.DAT"), dat);
  EXPECT_EQ(File("DEMO.IX"), ExpectedNewIx()) << "adding records leaves the index alone";
}

TEST_F(AddTest, TwoHundredAddsAppendWithoutGaps) {
  faulty_.Clear();
  for (int i = 1; i <= 200; ++i) {
    ASSERT_EQ(Add(static_cast<std::uint8_t>(i)), i);
    ASSERT_TRUE(EngineOK);
  }
  EXPECT_EQ(faulty_.calls(FileCall::kWrite), 201) << "one write per record and the flag";
  EXPECT_EQ(File("DEMO.DAT").size(), 201u * 1071);
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 0) << "the counts reach the disk only at close";
  Close();
  ASSERT_TRUE(EngineOK);
  const auto& dat = File("DEMO.DAT");
  ASSERT_EQ(dat.size(), 201u * 1071);
  EXPECT_EQ(Int32At("DEMO.DAT", 0), -1);
  EXPECT_EQ(Int32At("DEMO.DAT", 4), 0);
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 200);
  EXPECT_EQ(Int32At("DEMO.DAT", 12), 1071);
  EXPECT_EQ(dat[20], 0);
  for (int i = 1; i <= 200; ++i) {
    ASSERT_EQ(dat[i * 1071], i);
    ASSERT_EQ(dat[i * 1071 + 1070], i);
  }
  // Reopen and add once more: number 201.
  Open();
  EXPECT_EQ(Add(9), 201);
}

TEST_F(AddTest, FreeSlotsAreReusedLastFreedFirst) {
  // Chain 7 -> 3 -> end, in a database of 8 slots.
  ReopenWithChain(7, 2, 8, {{7, 3}, {3, -1}});
  faulty_.Clear();
  EXPECT_EQ(Add(0x77), 7);
  EXPECT_EQ(faulty_.calls(FileCall::kRead), 1) << "the link of the reused slot";
  EXPECT_EQ(faulty_.log().back().count, 1071u);
  EXPECT_EQ(Add(0x33), 3);
  EXPECT_EQ(Add(0x99), 9) << "an empty chain appends";
  Close();
  ASSERT_TRUE(EngineOK);
  EXPECT_EQ(Int32At("DEMO.DAT", 0), -1);
  EXPECT_EQ(Int32At("DEMO.DAT", 4), 0);
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 9);
  const auto& dat = File("DEMO.DAT");
  EXPECT_EQ(dat[7 * 1071], 0x77);
  EXPECT_EQ(dat[3 * 1071 + 5], 0x33);
  EXPECT_EQ(dat.size(), 10u * 1071);
}

TEST_F(AddTest, DamagedChainsAreRefusedWithoutTouchingOtherSlots) {
  // A chain leading to slot 0: 10130, the header slot stays as it was.
  ReopenWithChain(7, 2, 8, {{7, 0}});
  EXPECT_EQ(Add(1), 7);
  const auto before = File("DEMO.DAT");
  RecordNumber n = -1;
  const auto record = Record(2);
  AddRecord(fb_, n, record.data(), record.size());
  EXPECT_EQ(EngineStatus, kWriteToRecordZero);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(File("DEMO.DAT"), before);
  // A link past the slots, or below -1: 10430, nothing written.
  for (std::int32_t bad : {9, 1 << 30, -2, -1000}) {
    ReopenWithChain(7, 1, 8, {{7, bad}});
    EXPECT_EQ(Add(1), 7);
    const auto kept = File("DEMO.DAT");
    Add(2);
    EXPECT_EQ(EngineStatus, kDataFileCorrupt) << bad;
    EXPECT_EQ(File("DEMO.DAT"), kept) << bad;
  }
}

TEST_F(AddTest, WrongRecordLengthIsRefusedBeforeAnything) {
  faulty_.Clear();
  std::vector<std::uint8_t> shorter(1070, 1), longer(1072, 1);
  RecordNumber n = 55;
  AddRecord(fb_, n, shorter.data(), shorter.size());
  EXPECT_EQ(EngineStatus, kDataFileCorrupt);
  AddRecord(fb_, n, longer.data(), longer.size());
  EXPECT_EQ(EngineStatus, kDataFileCorrupt);
  AddRecord(fb_, n, nullptr, 1071);
  EXPECT_EQ(EngineStatus, kDataFileCorrupt);
  EXPECT_EQ(n, 55);
  EXPECT_TRUE(faulty_.log().empty());
  EXPECT_EQ(Add(1), 1) << "the fileblock stays usable";
}

TEST_F(AddTest, NotOpenFileblockIsRefused) {
  Fileblock stale = fb_;
  Close();
  RecordNumber n = 0;
  const auto record = Record(1);
  AddRecord(stale, n, record.data(), record.size());
  EXPECT_EQ(EngineStatus, kFileblockNotOpen);
  AddRecord(nullptr, n, record.data(), record.size());
  EXPECT_EQ(EngineStatus, kFileblockNotOpen);
}

TEST_F(AddTest, FailuresKeepCountsRightAndTheFileblockUsable) {
  // The flag write fails: no slot handed out, and the next add writes the flag again.
  faulty_.FailCall(FileCall::kWrite, 1, EIO);
  Add(1);
  EXPECT_EQ(EngineStatus, kUnexpectedDosError);
  EXPECT_EQ(File("DEMO.DAT")[20], 0);
  faulty_.Clear();
  EXPECT_EQ(Add(1), 1);
  EXPECT_EQ(File("DEMO.DAT")[20], 1);
  // A record write fails on a new slot: the slot is taken back.
  faulty_.FailCall(FileCall::kWrite, 1, EBADF);
  Add(2);
  EXPECT_EQ(EngineStatus, kInvalidFileDescriptor);
  faulty_.ShortTransfer(FileCall::kWrite, 1, 100);
  Add(2);
  EXPECT_EQ(EngineStatus, kFileWriteError);
  faulty_.FailCall(FileCall::kWrite, 1, ENOMEDIUM);
  Add(2);
  EXPECT_EQ(EngineStatus, kDriveNotReady);
  faulty_.Clear();
  EXPECT_EQ(Add(3), 2) << "the failed slots were given back";
  Close();
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 2);
}

TEST_F(AddTest, FailedLinkReadAndFailedWriteOnAReusedSlot) {
  ReopenWithChain(7, 2, 8, {{7, 3}, {3, -1}});
  faulty_.FailCall(FileCall::kRead, 1, EIO);
  RecordNumber n = 0;
  const auto record = Record(1);
  AddRecord(fb_, n, record.data(), record.size());
  EXPECT_EQ(EngineStatus, kUnexpectedDosError);
  EXPECT_EQ(n, 7) << "the number is already handed to the caller";
  faulty_.Clear();
  faulty_.FailCall(FileCall::kWrite, 1, EIO);
  EXPECT_EQ(Add(1), 7) << "the chain did not move on the failed read";
  EXPECT_FALSE(EngineOK);
  faulty_.Clear();
  EXPECT_EQ(Add(1), 3) << "a reused slot whose write failed stays off the chain";
  Close();
  EXPECT_EQ(Int32At("DEMO.DAT", 0), -1);
  EXPECT_EQ(Int32At("DEMO.DAT", 4), 0);
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 8);
}

TEST_F(AddTest, PutRecordRefusesSlotZeroAndNewSlotsPastTwoGigabytes) {
  const auto record = Record(1);
  EXPECT_EQ(PutRecord(*fb_, 0, record.data()).code(), kWriteToRecordZero);
  EXPECT_EQ(File("DEMO.DAT"), ExpectedNewDat());
  // The last slot that still ends below 2^31, then one more.
  fb_->sections[0].slot_count = 0x7FFFFFFF / 1071 - 2;
  std::int32_t number = 0;
  ASSERT_TRUE(NewRecordSlot(*fb_, 0, number).ok());
  EXPECT_EQ(number, 0x7FFFFFFF / 1071 - 1);
  EXPECT_EQ(NewRecordSlot(*fb_, 0, number).code(), kDataFileFull);
  EXPECT_EQ(fb_->sections[0].slot_count, 0x7FFFFFFF / 1071 - 1);
  fb_->sections[0].slot_count = 0;
}

TEST_F(AddTest, FullDataFileIsReportedAsFullNotAsDamage) {
  // The last slot that ends below 2^31 is in use: the next add is refused, nothing written.
  // (The counts are set in memory: an in-memory file of 2 GB is not made for this.)
  SectionDescriptor& s0 = fb_->sections[0];
  s0.slot_count = 0x7FFFFFFF / 1071 - 1;
  faulty_.Clear();
  EXPECT_EQ(Add(1), -99);
  EXPECT_EQ(EngineStatus, kDataFileFull);
  EXPECT_EQ(StatusText(EngineStatus), "Data file full (2 GB)");
  EXPECT_EQ(s0.slot_count, 0x7FFFFFFF / 1071 - 1);
  EXPECT_EQ(faulty_.calls(FileCall::kWrite), 1) << "only the update flag";
  // A free slot is still taken.
  s0.free_head = 1;
  s0.free_count = 1;
  SetInt32("DEMO.DAT", 1071, -1);
  EXPECT_EQ(Add(2), 1);
  EXPECT_TRUE(EngineOK);
  s0.slot_count = 0;
}

TEST_F(AddTest, ChainLeadingToSlotZeroIsRefusedBeforeItMoves) {
  // FreeHead 2, FreeCount 2, and slot 2's link is 0. Three records are loaded the way the
  // loader does it: the load ends at the first refused record.
  ReopenWithChain(2, 2, 3, {{2, 0}});
  std::vector<RecordNumber> stored;
  for (std::uint8_t fill : {0x41, 0x42, 0x43}) {
    const RecordNumber n = Add(fill);
    if (!EngineOK) break;
    stored.push_back(n);
  }
  EXPECT_EQ(stored, std::vector<RecordNumber>{2});
  EXPECT_EQ(EngineStatus, kWriteToRecordZero);
  Close();
  ASSERT_TRUE(EngineOK);
  EXPECT_EQ(Int32At("DEMO.DAT", 0), 0) << "FreeHead";
  EXPECT_EQ(Int32At("DEMO.DAT", 4), 1) << "FreeCount";
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 3) << "SlotCount";
  EXPECT_EQ(File("DEMO.DAT").size(), 4u * 1071);
  // The next load is refused the same way and the record in slot 2 stays.
  const auto after_first_load = File("DEMO.DAT");
  Open();
  ASSERT_TRUE(EngineOK);
  Add(0x44);
  EXPECT_EQ(EngineStatus, kWriteToRecordZero);
  Close();
  EXPECT_EQ(File("DEMO.DAT"), after_first_load);
  EXPECT_EQ(File("DEMO.DAT")[2 * 1071 + 7], 0x41);
}

TEST_F(AddTest, FailedWriteOfANewSlotLeavesNoPartOfIt) {
  EXPECT_EQ(Add(1), 1);
  struct Case {
    const char* what;
    std::function<void(FaultyFileLayer&)> arm;
    std::int16_t status;
  };
  const Case cases[] = {
      {"disk full after 765 bytes", [](FaultyFileLayer& f) { f.DiskFullAfter(765); },
       kFileWriteError},
      {"disk full", [](FaultyFileLayer& f) { f.DiskFullAfter(0); }, kFileWriteError},
      {"ENOSPC", [](FaultyFileLayer& f) { f.FailCall(FileCall::kWrite, 1, ENOSPC); },
       kFileWriteError},
      {"file-size limit", [](FaultyFileLayer& f) { f.FailCall(FileCall::kWrite, 1, EFBIG); },
       kFileWriteError},
      {"short write", [](FaultyFileLayer& f) { f.ShortTransfer(FileCall::kWrite, 1, 1); },
       kFileWriteError},
      {"EIO", [](FaultyFileLayer& f) { f.FailCall(FileCall::kWrite, 1, EIO); },
       kUnexpectedDosError},
  };
  for (const Case& c : cases) {
    c.arm(faulty_);
    Add(2);
    EXPECT_EQ(EngineStatus, c.status) << c.what;
    EXPECT_EQ(File("DEMO.DAT").size(), 2u * 1071) << c.what;
    faulty_.Clear();
  }
  // The cut failing as well: the write's status is the one reported.
  faulty_.ShortTransfer(FileCall::kWrite, 1, 10);
  faulty_.FailCall(FileCall::kSeek, 2, EIO);
  Add(2);
  EXPECT_EQ(EngineStatus, kFileWriteError);
  faulty_.Clear();
  EXPECT_EQ(Add(3), 2);
  Close();
  ASSERT_TRUE(EngineOK);
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 2);
  EXPECT_EQ(File("DEMO.DAT").size(), 3u * 1071);
  EXPECT_EQ(File("DEMO.DAT")[2 * 1071 + 1070], 3);
}

TEST_F(AddTest, NewIndexPageGrowsTheIndexByARow) {
  std::int32_t page = 0;
  ASSERT_TRUE(NewRecordSlot(*fb_, 2, page).ok());
  EXPECT_EQ(page, 1);
  EXPECT_EQ(File("DEMO.IX").size(), 2u * 9640);
  ASSERT_TRUE(NewRecordSlot(*fb_, 1, page).ok());
  EXPECT_EQ(page, 1) << "page 1 of key 1 lives in the same row";
  EXPECT_EQ(File("DEMO.IX").size(), 2u * 9640);
  faulty_.FailCall(FileCall::kWrite, 1, EIO);
  EXPECT_FALSE(NewRecordSlot(*fb_, 1, page).ok());
  EXPECT_EQ(fb_->sections[1].slot_count, 1) << "the page count is taken back";
  faulty_.Clear();
  Close();
  ASSERT_TRUE(EngineOK);
  EXPECT_EQ(Int32At("DEMO.IX", 8), 1);
  EXPECT_EQ(Int32At("DEMO.IX", 1804 + 8), 1);
}

}  // namespace
}  // namespace zelk::fileblock
