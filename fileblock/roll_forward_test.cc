// Mending a database that was not closed correctly.

#include "fileblock/roll_forward.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fileblock/testing/engine_test_support.h"

namespace zelk::fileblock {
namespace {

// A record as the importer stores one: link word 0, then the fill byte.
std::vector<std::uint8_t> Stored(std::uint8_t fill) {
  std::vector<std::uint8_t> r(kZelkRecordLength, fill);
  std::memset(r.data(), 0, 4);
  return r;
}

// A sound record here: link word 0 and every other byte the same.
std::string CheckUniform(const std::uint8_t* record) {
  // A link word of 0 marks a slot in use, while a free slot holds the next free slot's number or
  // -1 there.
  if (GetInt32LE(record) != 0) return "link word is not 0";
  // Starts at 5 because byte 4 is the reference value. Any single changed byte after the link word
  // therefore makes the record unsound.
  for (int i = 5; i < kZelkRecordLength; ++i) {
    if (record[i] != record[4]) return "mixed bytes";
  }
  return {};
}

// The repair consults CheckUniform only for slots past the header's count. Slots within the count
// are kept on their link word alone, whatever their other bytes hold.
constexpr ExpectedShape kShape{kZelkRecordLength, 5, kZelkKeys.data(), CheckUniform};

class RollForwardTest : public FileblockTest {
 protected:
  void SetUp() override {
    FileblockTest::SetUp();
    ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
  }
  RecordNumber AddStored(std::uint8_t fill) {
    const auto record = Stored(fill);
    RecordNumber n = -1;
    AddRecord(fb_, n, record.data(), record.size());
    EXPECT_TRUE(EngineOK) << EngineStatus;
    return n;
  }
  // A closed database of `records` records (fills 1, 2, ...).
  void MakeDb(int records) {
    CreateDb();
    Open();
    // In a new database record i lands in slot i, so its fill names its slot and later checks can
    // tell an original record from one added afterwards.
    for (int i = 1; i <= records; ++i) AddStored(static_cast<std::uint8_t>(i));
    Close();
    ASSERT_TRUE(EngineOK);
  }
  // Puts slots on the free chain in this order (the first is the head), as deleting them
  // would have: their link words, the head and the count.
  void Free(const std::vector<std::int32_t>& chain) {
    // Slot s starts at s * 1071, since slot 0 holds the header. For {4, 2}, slot 4 links to 2,
    // slot 2 to -1, the head becomes 4 and the free count 2. The chain must not be empty, because
    // its front is read.
    for (std::size_t i = 0; i < chain.size(); ++i) {
      SetInt32("DEMO.DAT", chain[i] * 1071, i + 1 < chain.size() ? chain[i + 1] : -1);
    }
    SetInt32("DEMO.DAT", 0, chain.front());
    SetInt32("DEMO.DAT", 4, static_cast<std::int32_t>(chain.size()));
  }
  // The program ends without closing (killed): its handles go, nothing more is written.
  void Crash() { InitEngine(); }
  void Repair() { RepairDatabase("DEMO", kShape, report_); }
  // Byte 4 is the first one after the link word, so it holds the fill.
  std::uint8_t FillOf(std::int32_t slot) const { return File("DEMO.DAT").at(slot * 1071 + 4); }

  RepairReport report_;
};

TEST_F(RollForwardTest, AKilledAppendKeepsEveryRecordAndCutsThePartSlot) {
  MakeDb(5);
  Free({4, 2});
  Open();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_EQ(AddStored(0xA1), 4);  // the free slots first, then the end
  EXPECT_EQ(AddStored(0xA2), 2);
  EXPECT_EQ(AddStored(0xA3), 6);
  Crash();
  Bytes dat = File("DEMO.DAT");
  // The file grows from 7 * 1071 = 7497 to 7997 bytes. Dividing by 1071 still gives 7 whole slots,
  // the header's and six records', so exactly the 500 extra bytes are cut.
  dat.resize(dat.size() + 500, 0xEE);  // a slot whose write was cut off
  mem_.SetFile("DEMO.DAT", dat);
  Open();
  ASSERT_EQ(EngineCauseText(), "not closed correctly");

  Repair();
  ASSERT_TRUE(EngineOK) << EngineStatus << " " << report_.refusal;
  EXPECT_TRUE(report_.mended);
  // Slots 2 and 4 were reused, so their link words are 0 again; slot 6 lies past the header's
  // count of 5 and is kept because it passes CheckUniform.
  EXPECT_EQ(report_.kept, 6);
  EXPECT_EQ(report_.cut_bytes, 500);
  EXPECT_EQ(report_.free_slots, 0);
  EXPECT_EQ(File("DEMO.DAT").size(), 7u * 1071);
  // With no free slot left the head is -1, the end-of-chain mark, and not 0.
  EXPECT_EQ(Int32At("DEMO.DAT", 0), -1);
  EXPECT_EQ(Int32At("DEMO.DAT", 4), 0);
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 6);
  EXPECT_EQ(File("DEMO.DAT")[20], 0);
  const std::uint8_t fills[] = {1, 0xA2, 3, 0xA1, 5, 0xA3};
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(FillOf(s), fills[s - 1]) << "slot " << s;
  // The next load works and appends.
  Open();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  // The mended free chain is empty, so the add has to extend the file after slot 6.
  EXPECT_EQ(AddStored(0xB1), 7);
  Close();
  EXPECT_TRUE(EngineOK);
}

TEST_F(RollForwardTest, TheRestOfTheFreeChainStaysAsItWas) {
  MakeDb(6);
  Free({5, 3, 1});
  Open();
  EXPECT_EQ(AddStored(0xC1), 5);
  Crash();
  const Bytes before = File("DEMO.DAT");
  faulty_.Clear();
  Repair();
  ASSERT_TRUE(EngineOK) << EngineStatus << " " << report_.refusal;
  EXPECT_EQ(report_.kept, 4);
  EXPECT_EQ(report_.free_slots, 2);
  // The head is worked out from the links, not taken from the old header: slot 3 links to 1, slot
  // 1 to -1, and no free slot links to 3, so 3 comes first.
  EXPECT_EQ(Int32At("DEMO.DAT", 0), 3);
  EXPECT_EQ(Int32At("DEMO.DAT", 4), 2);
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 6);
  // Only the header changed: the chain 3 -> 1 was whole.
  const Bytes& after = File("DEMO.DAT");
  ASSERT_EQ(after.size(), before.size());
  // The header fills the first 21 bytes. The size check above must come first, because this form
  // of std::equal relies on the second range being at least as long.
  EXPECT_TRUE(std::equal(after.begin() + 21, after.end(), before.begin() + 21));
  Open();
  EXPECT_EQ(AddStored(0xC2), 3);
  EXPECT_EQ(AddStored(0xC3), 1);
  EXPECT_EQ(AddStored(0xC4), 7);
}

TEST_F(RollForwardTest, ADamagedSlotPastTheCountIsFreedAndASecondRepairChangesNothing) {
  MakeDb(2);
  Open();
  AddStored(0xD1);  // slot 3
  AddStored(0xD2);  // slot 4
  AddStored(0xD3);  // slot 5
  Crash();
  // The link word stays 0, so only the record check can reject this slot. It is applied because
  // the header still counts 2 slots.
  SetByte("DEMO.DAT", 4 * 1071 + 600, 0x77);  // slot 4 no longer a sound record
  Repair();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_EQ(report_.kept, 4);
  EXPECT_EQ(report_.free_slots, 1);
  EXPECT_EQ(Int32At("DEMO.DAT", 0), 4);
  // Slot 4's link of 0 names no free slot, so the links form no chain and the repair writes them
  // anew.
  EXPECT_EQ(Int32At("DEMO.DAT", 4 * 1071), -1) << "slot 4 is linked as the chain's end";
  const Bytes dat = File("DEMO.DAT");
  const Bytes ix = File("DEMO.IX");
  // This time the header counts 5 slots and slot 4 already carries -1, a whole chain of one, so
  // the rebuilt header comes out identical.
  SetByte("DEMO.DAT", 20, 1);  // crashed again before anything changed
  Repair();
  ASSERT_TRUE(EngineOK);
  EXPECT_EQ(File("DEMO.DAT"), dat);
  EXPECT_EQ(File("DEMO.IX"), ix);
}

TEST_F(RollForwardTest, ANewDatabaseKilledBeforeItsFirstCloseGetsItsHeaders) {
  Fileblock fb = nullptr;
  CreateFileblock(fb, "DEMO", kZelkRecordLength, 5, kZelkKeys.data());
  ASSERT_TRUE(EngineOK);
  Crash();
  Repair();
  ASSERT_TRUE(EngineOK) << EngineStatus << " " << report_.refusal;
  // Twenty zero bytes at the start mark the database as new; the record length and key count then
  // come from kShape instead of the header.
  EXPECT_TRUE(report_.fresh);
  EXPECT_EQ(report_.kept, 0);
  EXPECT_EQ(File("DEMO.DAT"), ExpectedNewDat());
  EXPECT_EQ(File("DEMO.IX"), ExpectedNewIx());
}

TEST_F(RollForwardTest, ACreationStoppedHalfWayIsFinished) {
  struct Case {
    const char* what;
    std::size_t dat_bytes;  // of the provisional header slot
    int ix_bytes;           // of zeros; -1: no index file yet
  };
  const Case cases[] = {
      {"an empty data file and no index file", 0, -1},
      {"the slot's first bytes and no index file", 300, -1},
      {"the header slot and part of the index file", 1071, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
    Bytes dat(c.dat_bytes, 0);
    // A file shorter than 21 bytes has no flag byte to set; the repair treats such an all-zero
    // start as not closed.
    if (dat.size() > 20) dat[20] = 1;
    mem_.SetFile("DEMO.DAT", dat);
    // Leaving the index file out is accepted here only because the database is new. For one that
    // was closed before, the repair refuses.
    if (c.ix_bytes >= 0) mem_.SetFile("DEMO.IX", Bytes(static_cast<std::size_t>(c.ix_bytes), 0));
    Repair();
    ASSERT_TRUE(EngineOK) << EngineStatus << " " << report_.refusal;
    EXPECT_EQ(File("DEMO.DAT"), ExpectedNewDat());
    EXPECT_EQ(File("DEMO.IX"), ExpectedNewIx());
  }
}

TEST_F(RollForwardTest, AClosedDatabaseIsLeftAsItIsAndAPendingDialogIsReplayed) {
  MakeDb(3);
  const Bytes dat = File("DEMO.DAT");
  mem_.SetFile("DEMO.DIA", {0});  // a dialog file of one byte: nothing to replay
  Repair();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  // The repair returns as soon as it reads update flag 0, but the open and close that follow still
  // run, and they deal with the dialog file.
  EXPECT_FALSE(report_.mended);
  // This flag reports that a dialog file was present before a successful open, even when it held
  // nothing to replay.
  EXPECT_TRUE(report_.dialog_replayed);
  EXPECT_FALSE(mem_.Exists("DEMO.DIA"));
  EXPECT_EQ(File("DEMO.DAT"), dat);
}

TEST_F(RollForwardTest, WhatCannotBeMendedSoundlyIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* what;
    std::function<void(RollForwardTest&)> damage;
    const char* refusal;
  };
  // Header offsets 8, 12 and 16 hold the slot count, record length and key count. Key 2's header
  // starts at 1804, after key 1's page, with its page size 12 bytes in.
  const Case cases[] = {
      {"another record length", [](RollForwardTest& t) { t.SetInt32("DEMO.DAT", 12, 1000); },
       "DEMO.DAT holds records of 1000 bytes, not 1071"},
      {"another key count", [](RollForwardTest& t) { t.SetByte("DEMO.DAT", 16, 3); },
       "DEMO.DAT has 3 keys, not 5"},
      {"fewer slots than counted", [](RollForwardTest& t) { t.SetInt32("DEMO.DAT", 8, 9); },
       "DEMO.DAT holds 3 slots, fewer than the 9 its header counts"},
      {"no index file", [](RollForwardTest& t) { t.mem_.RemoveFile("DEMO.IX"); },
       "DEMO.IX is missing"},
      {"a damaged key header", [](RollForwardTest& t) { t.SetInt32("DEMO.IX", 1804 + 12, 7); },
       "DEMO.IX: key 2's header is damaged"},
      {"a short header", [](RollForwardTest& t) { t.TruncateTo("DEMO.DAT", 15); },
       "DEMO.DAT: the header is 15 bytes long, not 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : mem_.FileNames()) mem_.RemoveFile(name);
    MakeDb(3);
    // Without the flag the repair would take the database as correctly closed and never reach the
    // checks these cases aim at.
    SetByte("DEMO.DAT", 20, 1);
    c.damage(*this);
    const Bytes dat = File("DEMO.DAT");
    const Bytes ix = File("DEMO.IX");
    Repair();
    EXPECT_EQ(EngineStatus, kDataFileCorrupt);
    EXPECT_EQ(report_.refusal, c.refusal);
    EXPECT_EQ(File("DEMO.DAT"), dat);
    EXPECT_EQ(File("DEMO.IX"), ix);
    // A refusal must still close the data file, and the index file too when the fault was found
    // there.
    EXPECT_EQ(mem_.OpenDescriptors(), 0);
  }
}

TEST_F(RollForwardTest, ADatabaseInUseIsNotTouched) {
  MakeDb(2);
  Open();
  // The database stays open, so the repair fails to get its exclusive lock and stops before
  // reading the header.
  AddStored(0xE1);
  const Bytes dat = File("DEMO.DAT");
  Repair();
  EXPECT_EQ(EngineStatus, kUnexpectedDosError);
  EXPECT_EQ(EngineCauseText(), "DEMO.DAT is in use by another program");
  EXPECT_EQ(File("DEMO.DAT"), dat);
}

}  // namespace
}  // namespace zelk::fileblock
