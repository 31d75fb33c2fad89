// Fault sweeps: fail file call N for N = 1, 2, ... through creating a database, adding records
// and closing it, and check after every run that the files are either correct or refused by
// the next open, never silently wrong.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "fileblock/data_format.h"
#include "fileblock/pagestack.h"
#include "fileblock/roll_forward.h"
#include "fileblock/testing/dialog_test_support.h"
#include "fileblock/testing/engine_test_support.h"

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
    SetFileLayer(&posix_);
    InitEngine();
    mem_.EndProgram();  // the next run is another program: handles a failed close kept are gone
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
  // Only the close after the creation commits anything (the adds are never closed): whatever
  // the cut leaves is that empty database, or refused. Never counts of records that are gone.
  for (int n = 1;; ++n) {
    for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
    faulty_.Clear();
    faulty_.FailCall(FileCall::kAny, n, EIO, true);
    (void)Run(false);
    const bool fired = faulty_.fired();
    mem_.Crash();
    ExpectCorrectOrRefused({}, "cut at call " + std::to_string(n));
    if (!fired) break;
    ASSERT_LT(n, 500);
  }
}

// A dialog file of four entries (two pages, a key header and the data header, both with a
// link to restore) and its end. Each entry is made bad in turn: the open is refused and no
// byte of the data or index file changes, whichever entry it is.
class DialogSweepTest : public FileblockTest {
 protected:
  using Entry = std::function<void(dialog::Bytes&)>;

  void SetUp() override {
    FileblockTest::SetUp();
    ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
    CreateDb();
    // Four record slots and two page rows, so every entry has something to land in.
    TruncateTo("DEMO.DAT", 5 * 1071);
    SetInt32("DEMO.DAT", 8, 4);
    TruncateTo("DEMO.IX", 3 * 9640);
  }

  static DataHeader GoodData() {
    DataHeader h;
    h.free_head = 3;
    h.free_count = 1;
    h.slot_count = 4;
    h.record_length = 1071;
    h.key_count = 5;
    return h;
  }
  static KeyHeader GoodKey() {
    KeyHeader h;
    h.free_head = 2;
    h.free_count = 1;
    h.page_count = 2;
    h.page_size = 1494;
    h.key_option = 1;
    return h;
  }

  // The good entries, in dialog order.
  std::vector<Entry> GoodEntries() const {
    return {
        [](dialog::Bytes& d) { dialog::PageEntry(d, 3, 2, 25, 0x5A, 2, 0x01020304); },
        [](dialog::Bytes& d) { dialog::KeyHeaderEntry(d, 5, GoodKey(), -1); },
        [](dialog::Bytes& d) { dialog::DataHeaderEntry(d, GoodData(), 1); },
        [](dialog::Bytes& d) { dialog::PageEntry(d, 62, 3, 30, 0x11, 1, -7); },
    };
  }

  // Bad forms of entry i.
  std::vector<std::pair<std::string, Entry>> BadForms(std::size_t i) const {
    std::vector<std::pair<std::string, Entry>> forms = {
        {"unknown type", [](dialog::Bytes& d) { dialog::Int16(d, 5000); }},
    };
    if (i == 0 || i == 3) {
      forms.push_back({"page past the end of the index file",
                       [](dialog::Bytes& d) { dialog::PageEntry(d, 3, 2, 25, 0x5A, 3, 0); }});
      forms.push_back({"key above the key count",
                       [](dialog::Bytes& d) { dialog::PageEntry(d, 3, 6, 25, 0x5A, 1, 0); }});
    } else if (i == 1) {
      forms.push_back({"page size of another key", [](dialog::Bytes& d) {
                         KeyHeader h = GoodKey();
                         h.page_size = 1804;
                         dialog::KeyHeaderEntry(d, 5, h, -1);
                       }});
      forms.push_back({"link into a page past the file", [](dialog::Bytes& d) {
                         KeyHeader h = GoodKey();
                         h.free_head = 7;
                         dialog::KeyHeaderEntry(d, 5, h, -1);
                       }});
    } else {
      forms.push_back({"slot count past the file", [](dialog::Bytes& d) {
                         DataHeader h = GoodData();
                         h.slot_count = 5;
                         dialog::DataHeaderEntry(d, h, 1);
                       }});
      forms.push_back({"free count above the slot count", [](dialog::Bytes& d) {
                         DataHeader h = GoodData();
                         h.free_count = 9;
                         dialog::DataHeaderEntry(d, h, 1);
                       }});
      forms.push_back({"section above the key count", [](dialog::Bytes& d) {
                         dialog::Int16(d, 1000);
                         dialog::Int16(d, 6);
                         d.resize(d.size() + 30, 0);
                       }});
    }
    return forms;
  }

  dialog::Bytes Dialog(std::size_t bad_at, const Entry& bad) const {
    dialog::Bytes d = {0};
    const auto entries = GoodEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) (i == bad_at ? bad : entries[i])(d);
    dialog::End(d);
    return d;
  }
};

TEST_F(DialogSweepTest, EveryEntryRefusedChangesNoByte) {
  const Bytes dat = File("DEMO.DAT");
  const Bytes ix = File("DEMO.IX");
  // The good dialog file does change both files, so an unchanged byte below means something.
  mem_.SetFile("DEMO.DIA", Dialog(99, nullptr));
  Open();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  Close();
  ASSERT_TRUE(EngineOK);
  EXPECT_NE(File("DEMO.DAT"), dat);
  EXPECT_NE(File("DEMO.IX"), ix);

  int refused = 0;
  for (std::size_t i = 0; i < GoodEntries().size(); ++i) {
    for (const auto& [what, bad] : BadForms(i)) {
      const std::string where = what + " at entry " + std::to_string(i + 1);
      mem_.SetFile("DEMO.DAT", dat);
      mem_.SetFile("DEMO.IX", ix);
      const dialog::Bytes dia = Dialog(i, bad);
      mem_.SetFile("DEMO.DIA", dia);
      Open();
      EXPECT_EQ(EngineStatus, kRepairFailed) << where;
      EXPECT_EQ(fb_, nullptr) << where;
      EXPECT_EQ(File("DEMO.DAT"), dat) << where;
      EXPECT_EQ(File("DEMO.IX"), ix) << where;
      EXPECT_EQ(File("DEMO.DIA"), dia) << where << ": the dialog file stays as it was";
      EXPECT_EQ(mem_.OpenDescriptors(), 0) << where;
      ++refused;
    }
  }
  EXPECT_EQ(refused, 13);
}

TEST_F(DialogSweepTest, EveryReadBeforeTheFirstWriteFailsWithoutAChange) {
  const Bytes dat = File("DEMO.DAT");
  const Bytes ix = File("DEMO.IX");
  const dialog::Bytes dia = Dialog(99, nullptr);
  // A clean open shows how many reads come before the first write: those of the open and of
  // the check pass, which reads every entry.
  mem_.SetFile("DEMO.DIA", dia);
  faulty_.Clear();
  Open();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  int reads_before_write = 0;
  for (const auto& call : faulty_.log()) {
    if (call.kind == FileCall::kWrite) break;
    if (call.kind == FileCall::kRead) ++reads_before_write;
  }
  Close();
  EXPECT_GE(reads_before_write, 6 + 2 * 5) << "the open's six, then every entry";
  for (int n = 1; n <= reads_before_write; ++n) {
    mem_.SetFile("DEMO.DAT", dat);
    mem_.SetFile("DEMO.IX", ix);
    mem_.SetFile("DEMO.DIA", dia);
    faulty_.Clear();
    faulty_.FailCall(FileCall::kRead, n, EIO);
    Open();
    faulty_.Clear();
    EXPECT_FALSE(EngineOK) << "read " << n;
    if (n > 6) {
      EXPECT_EQ(EngineStatus, kRepairFailed) << "read " << n;
    }
    EXPECT_EQ(File("DEMO.DAT"), dat) << "read " << n;
    EXPECT_EQ(File("DEMO.IX"), ix) << "read " << n;
    EXPECT_EQ(mem_.OpenDescriptors(), 0) << "read " << n;
  }
}

}  // namespace
}  // namespace zelk::fileblock

namespace zelk::fileblock {
namespace {

// Every call of a repair failed in turn, once and from then on: the database is either as it
// was before the repair, or a second repair (without faults) mends it and every record is there.
class RepairSweepTest : public FileblockTest {
 protected:
  static std::vector<std::uint8_t> Stored(std::uint8_t fill) {
    std::vector<std::uint8_t> r(kZelkRecordLength, fill);
    std::fill(r.begin(), r.begin() + 4, 0);
    return r;
  }
  static std::string Sound(const std::uint8_t* record) {
    return GetInt32LE(record) == 0 ? std::string() : std::string("link word is not 0");
  }
  void Store(std::uint8_t fill) {
    const auto r = Stored(fill);
    RecordNumber n = 0;
    AddRecord(fb_, n, r.data(), r.size());
    ASSERT_TRUE(EngineOK);
  }
  // A database of four records with slot 2 free, killed after two more records went in (one
  // into slot 2, one at the end) with part of a third behind them; and a new one killed
  // before its first close.
  void MakeCrashed(bool fresh, bool half_created = false) {
    for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
    InitEngine();
    ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
    if (half_created) {
      mem_.SetFile("DEMO.DAT", {});  // killed right after the data file was made
      return;
    }
    if (fresh) {
      Fileblock fb = nullptr;
      CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
      ASSERT_TRUE(EngineOK);
    } else {
      CreateDb();
      Open();
      for (std::uint8_t f = 1; f <= 4; ++f) Store(f);
      Close();
      SetInt32("DEMO.DAT", 2 * 1071, -1);
      SetInt32("DEMO.DAT", 0, 2);
      SetInt32("DEMO.DAT", 4, 1);
      Open();
      Store(0x21);
      Store(0x22);
    }
    InitEngine();  // killed
    Bytes dat = File("DEMO.DAT");
    dat.resize(dat.size() + 300, 0x21);
    mem_.SetFile("DEMO.DAT", dat);
    mem_.EndProgram();
  }
  std::vector<std::uint8_t> Fills() const {
    const Bytes& dat = File("DEMO.DAT");
    std::vector<std::uint8_t> fills;
    for (std::size_t s = 1; (s + 1) * 1071 <= dat.size(); ++s) fills.push_back(dat[s * 1071 + 4]);
    return fills;
  }
  void Sweep(bool fresh, bool persistent, bool half_created = false) {
    const ExpectedShape shape{kZelkRecordLength, 5, kZelkKeys.data(), Sound};
    const std::vector<std::uint8_t> want =
        fresh ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{1, 0x21, 3, 4, 0x22};
    int n = 1;
    for (;; ++n) {
      MakeCrashed(fresh, half_created);
      const Bytes dat = File("DEMO.DAT");
      const Bytes ix = File("DEMO.IX");
      faulty_.Clear();
      faulty_.FailCall(FileCall::kAny, n, EIO, persistent);
      RepairReport report;
      RepairDatabase("DEMO", shape, report);
      const bool fired = faulty_.fired();
      const std::string what = "call " + std::to_string(n);
      faulty_.Clear();
      InitEngine();
      mem_.EndProgram();
      ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
      if (!fired) {
        EXPECT_TRUE(EngineOK) << what;
      } else if (File("DEMO.DAT") == dat && File("DEMO.IX") == ix) {
        // unchanged: fine
      } else {
        RepairDatabase("DEMO", shape, report);
        ASSERT_TRUE(EngineOK) << what << ": the second repair failed with " << EngineStatus << " "
                              << report.refusal;
      }
      if (!fired || File("DEMO.DAT") != dat) {
        EXPECT_EQ(Fills(), want) << what;
        EXPECT_EQ(File("DEMO.DAT")[20], 0) << what;
        EXPECT_EQ(File("DEMO.IX"), ExpectedNewIx()) << what;
        Fileblock fb = nullptr;
        OpenFileblock(fb, "DEMO");
        EXPECT_TRUE(EngineOK) << what << ": " << EngineStatus;
        CloseFileblock(fb);
      }
      if (!fired) break;
      ASSERT_LT(n, 500);
    }
    EXPECT_GT(n, 10) << "a repair makes that many calls";
  }
};

TEST_F(RepairSweepTest, OneFailedCall) { Sweep(false, false); }
TEST_F(RepairSweepTest, EveryCallFailsFromTheNthOn) { Sweep(false, true); }
TEST_F(RepairSweepTest, OneFailedCallOfANewDatabase) { Sweep(true, false); }
TEST_F(RepairSweepTest, EveryCallFailsFromTheNthOnOfANewDatabase) { Sweep(true, true); }
TEST_F(RepairSweepTest, OneFailedCallOfAHalfCreatedDatabase) { Sweep(true, false, true); }
TEST_F(RepairSweepTest, EveryCallFailsFromTheNthOnOfAHalfCreatedDatabase) {
  Sweep(true, true, true);
}

}  // namespace
}  // namespace zelk::fileblock
