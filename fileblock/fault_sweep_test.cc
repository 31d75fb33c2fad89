// Fault sweeps: fail file call N for N = 1, 2, ... through creating a database, adding records
// and closing it, and check after every run that the files are either correct or refused by
// the next open, never silently wrong.

#include <gtest/gtest.h>

#include <cerrno>

#include "fileblock/engine_test_support.h"
#include "fileblock/pagestack.h"

namespace zelk::fileblock {
namespace {

constexpr int kRecords = 3;

class FaultSweepTest : public FileblockTest {
 protected:
  // ZELKLOAD's road: create, close all, open, add until the first failure (or, with
  // `keep_going`, try every add), close. Returns the fill bytes of the records stored, in
  // record number order.
  std::vector<std::uint8_t> Run(bool close_at_end, bool keep_going = false) {
    std::vector<std::uint8_t> stored;
    create_status_ = 0;
    add_status_ = 0;
    InitEngine();
    if (InitPagestack(FreeHeap() - 30000) != 12) return stored;
    Fileblock fb = nullptr;
    CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
    create_status_ = EngineStatus;
    if (!EngineOK) return stored;
    CloseAllFileblocks();
    if (!EngineOK) return stored;
    OpenFileblock(fb_, "DEMO");
    if (!EngineOK) return stored;
    for (int i = 1; i <= kRecords; ++i) {
      const auto fill = static_cast<std::uint8_t>(0x10 + i);
      const RecordNumber n = Add(fill);
      if (EngineOK) {
        EXPECT_EQ(n, static_cast<RecordNumber>(stored.size()) + 1);
        stored.push_back(fill);
      } else {
        if (add_status_ == 0) add_status_ = EngineStatus;
        if (!keep_going) break;
      }
    }
    if (close_at_end) CloseFileblock(fb_);
    return stored;
  }

  // With no faults: the database opens and holds exactly the stored records, or it is refused.
  void ExpectCorrectOrRefused(const std::vector<std::uint8_t>& records, const std::string& what) {
    const int stored = static_cast<int>(records.size());
    faulty_.Clear();
    SetFileLayer(&mem_);
    InitEngine();
    ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
    Fileblock fb = nullptr;
    OpenFileblock(fb, "DEMO");
    if (!EngineOK) {
      // Refused: fine, as long as it is one of the refusals an open can give.
      EXPECT_TRUE(EngineStatus == kFileNotFound || EngineStatus == kIndexProbablyCorrupt ||
                  EngineStatus == kFileReadError || EngineStatus == kDataFileCorrupt ||
                  EngineStatus == kPageSizeIncompatible)
          << what << ": status " << EngineStatus;
    } else {
      const auto& dat = File("DEMO.DAT");
      EXPECT_EQ(RecordLengthOf(fb), 1071) << what;
      EXPECT_EQ(Int32At("DEMO.DAT", 8), stored) << what << ": silently wrong slot count";
      EXPECT_EQ(Int32At("DEMO.DAT", 0), -1) << what;
      EXPECT_EQ(Int32At("DEMO.DAT", 4), 0) << what;
      EXPECT_EQ(Int32At("DEMO.DAT", 16), 5) << what;
      // No part of a slot whose write failed stays behind the stored ones.
      ASSERT_EQ(dat.size(), static_cast<std::size_t>(stored + 1) * 1071) << what;
      for (int i = 1; i <= stored; ++i) {
        EXPECT_EQ(dat[i * 1071], records[i - 1]) << what;
        EXPECT_EQ(dat[i * 1071 + 1070], records[i - 1]) << what;
      }
      EXPECT_EQ(File("DEMO.IX"), ExpectedNewIx()) << what;
      CloseFileblock(fb);
      EXPECT_TRUE(EngineOK) << what;
    }
    SetFileLayer(&faulty_);
  }

  void Sweep(int error, bool persistent, bool close_at_end, bool keep_going = false) {
    int n = 1;
    for (;; ++n) {
      for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
      faulty_.Clear();
      faulty_.FailCall(FileCall::kAny, n, error, persistent);
      const auto stored = Run(close_at_end, keep_going);
      const bool fired = faulty_.fired();
      ExpectCorrectOrRefused(stored, "call " + std::to_string(n));
      if (!fired) break;
      ASSERT_LT(n, 500) << "the sweep never ran clean";
    }
    EXPECT_GT(n, 20) << "the road makes that many calls";
  }

  std::int16_t create_status_ = 0;  // of the last run's CreateFileblock
  std::int16_t add_status_ = 0;     // of its first refused AddRecord, 0 when none was
};

TEST_F(FaultSweepTest, OneFailedCall) { Sweep(EIO, false, true); }

// The fileblock stays usable after a failed add: later adds must not be stored unmarked.
TEST_F(FaultSweepTest, OneFailedCallAndTheAddsGoOn) { Sweep(EIO, false, true, true); }

TEST_F(FaultSweepTest, EveryCallFailsFromTheNthOn) { Sweep(EIO, true, true); }

TEST_F(FaultSweepTest, DriveGoneFromTheNthCallAndNoClose) { Sweep(ENOMEDIUM, true, false); }

TEST_F(FaultSweepTest, ShortWriteOfTheNthWrite) {
  for (int n = 1;; ++n) {
    for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
    faulty_.Clear();
    faulty_.ShortTransfer(FileCall::kWrite, n, 1);
    const auto stored = Run(true);
    const bool fired = faulty_.fired();
    ExpectCorrectOrRefused(stored, "write " + std::to_string(n));
    if (!fired) break;
    ASSERT_LT(n, 500);
  }
}

TEST_F(FaultSweepTest, DiskFullAfterEveryByteCount) {
  // The road writes a little over 14,000 bytes; the disk fills up after `room` of them. A
  // create or an add that finds no room says "File write error", whether nothing or part of
  // the bytes fit.
  int creates_refused = 0;
  int adds_refused = 0;
  for (std::int64_t room = 0;; room += 7) {
    for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
    faulty_.Clear();
    faulty_.DiskFullAfter(room);
    const auto stored = Run(true);
    const bool fired = faulty_.fired();
    const std::string what = "room " + std::to_string(room);
    if (create_status_ != 0) {
      EXPECT_EQ(create_status_, kFileWriteError) << what;
      ++creates_refused;
    }
    if (add_status_ != 0) {
      EXPECT_EQ(add_status_, kFileWriteError) << what;
      ++adds_refused;
    }
    ExpectCorrectOrRefused(stored, what);
    if (!fired) break;
    ASSERT_LT(room, 40000) << "the sweep never ran clean";
  }
  EXPECT_GT(creates_refused, 100);
  EXPECT_GT(adds_refused, 100);
}

TEST_F(FaultSweepTest, PowerCutAfterTheRunWithoutClose) {
  // Nothing was committed: whatever the cut leaves must be refused or correct.
  for (int n = 1;; ++n) {
    for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
    faulty_.Clear();
    faulty_.FailCall(FileCall::kAny, n, EIO, true);
    const auto stored = Run(false);
    const bool fired = faulty_.fired();
    mem_.Crash();
    ExpectCorrectOrRefused(stored, "cut at call " + std::to_string(n));
    if (!fired) break;
    ASSERT_LT(n, 500);
  }
}

}  // namespace
}  // namespace zelk::fileblock
