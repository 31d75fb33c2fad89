// The database check and its lines on real files in a scratch directory: databases the engine
// made pass, and each kind of damage done to a copy is found and told.

#include "importer/check_report.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>

#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/testing/file_contents.h"
#include "common/testing/temp_dir.h"
#include "common/thousands.h"
#include "fileblock/byte_order.h"
#include "fileblock/testing/engine_test_support.h"

namespace zelk::importer {
namespace {

using namespace fileblock;  // the engine makes the databases checked
using Bytes = std::vector<std::uint8_t>;

// A stand-in for a record layout: byte 4 of a record is a length that must stay below 71.
std::string CheckTestRecord(const std::uint8_t* record) {
  // An empty text means the record is good; other text appears after "slot N: ". A length of 70
  // passes and 71 is the first to fail.
  return record[4] > 70 ? "length byte above 70" : "";
}

// The shape the checked files must have: 1071-byte records, five keys as described by the key
// table, and the record check above run on the slots in use.
const ExpectedShape kShape{kZelkRecordLength, 5, kZelkKeys.data(), CheckTestRecord};

// Gives each test a scratch directory and a freshly set up engine. Tests build a database with the
// engine, patch its bytes through Read and Write, and then run Check on the files, so the engine
// should have closed them before they are patched.
class DatabaseCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFileLayer(nullptr);
    SetHeapCapacity(kDefaultHeapCapacity);
    InitEngine();
    // The size is worked out from the heap still free, so the capacity has to be set and the
    // engine set up before this.
    InitPagestack(FreeHeap() - 30000);
  }
  void TearDown() override {
    // Closing comes first, because InitEngine drops open databases without closing them, as the
    // test of a writer at work relies on.
    CloseAllFileblocks();
    ReleasePagestack();
    InitEngine();
  }
  std::string Path(const std::string& file) const { return dir_ + "/" + file; }
  Bytes Read(const std::string& file) const { return zelk::testing::ReadFileU8(Path(file)); }
  void Write(const std::string& file, const Bytes& bytes) const {
    zelk::testing::WriteFileBytes(Path(file), bytes);
  }
  // A database as the engine makes it: created, closed, opened, `records` added, closed.
  void MakeDatabase(int records) {
    // A database is only ever created new.
    std::filesystem::remove(Path("DEMO.DAT"));
    // Removing a file that does not exist is no error, so the first call in an empty directory
    // works too.
    std::filesystem::remove(Path("DEMO.IX"));
    Fileblock fb = nullptr;
    CreateFileblock(fb, Path("DEMO"), kZelkRecordLength, 5, kZelkKeys.data());
    // A failed ASSERT leaves only this function; the calling test is marked as failed but goes on.
    ASSERT_TRUE(EngineOK) << EngineStatus;
    CloseAllFileblocks();
    OpenFileblock(fb, Path("DEMO"));
    ASSERT_TRUE(EngineOK) << EngineStatus;
    for (int i = 0; i < records; ++i) {
      Bytes record(kZelkRecordLength, 0);
      // Bytes 0 to 3 stay zero because they are the link word, which must be 0 in a used slot.
      // Byte 4 becomes 1, 2, 3 and so on, which CheckTestRecord accepts up to 70; a test that adds
      // more records has to set the byte itself.
      record[4] = static_cast<std::uint8_t>(i + 1);
      RecordNumber n = 0;
      AddRecord(fb, n, record.data(), record.size());
      ASSERT_TRUE(EngineOK) << EngineStatus;
    }
    // Adding a record sets the update flag in the file. Without this close the flag would stay 1
    // and the check would report the database as not closed correctly.
    CloseFileblock(fb);
    ASSERT_TRUE(EngineOK) << EngineStatus;
  }
  // Four slots with 2 and 4 on the free chain (2 -> 4 -> end); key 1 with two pages, page 1
  // in use with 3 items and page 2 free. A correct database that uses every structure.
  void MakeFullDatabase() {
    MakeDatabase(4);
    Bytes dat = Read("DEMO.DAT");
    PutInt32LE(&dat[0], 2);          // free head
    PutInt32LE(&dat[4], 2);          // free count
    // Slot n starts at n x 1071, as slot 0 is the header, so four records make a file of 5 x 1071
    // = 5355 bytes. The link is the first four bytes of a free slot.
    PutInt32LE(&dat[2 * 1071], 4);   // slot 2 -> 4
    PutInt32LE(&dat[4 * 1071], -1);  // slot 4 ends the chain
    dat[4 * 1071 + 4] = 200;         // old content of a free slot is never checked
    Write("DEMO.DAT", dat);
    Bytes ix = Read("DEMO.IX");
    // A row of the index file is 9640 bytes and holds one page for each of the five keys, of 1804,
    // 2114, 2424, 1804 and 1494 bytes. Row 0 holds the key headers, so two pages need three rows.
    // The zero fill leaves the other keys' pages empty.
    ix.resize(3 * 9640, 0);
    PutInt32LE(&ix[0], 2);          // key 1 free head
    PutInt32LE(&ix[4], 1);          // key 1 free count
    PutInt32LE(&ix[8], 2);          // key 1 page count
    // A page in use starts with its 16-bit item count, while a free page starts with a 32-bit
    // link. Key 1 comes first in a row, so its page 1 starts exactly at byte 9640.
    PutInt16LE(&ix[9640], 3);       // page 1: 3 items
    PutInt32LE(&ix[2 * 9640], -1);  // page 2 free, end of chain
    Write("DEMO.IX", ix);
  }
  // The files are found as the engine finds them: "demo" names DEMO.DAT.
  CheckReport Check(const std::string& name = "demo") {
    return CheckDatabaseLines(DefaultPosixFileLayer(), Path(name), kShape);
  }

  // Must stay above dir_: members are initialised in the order they are declared, and dir_ takes
  // its path from this one.
  zelk::testing::TempDirScope temp_{"zelk-check-"};
  const std::string dir_ = temp_.path();
};

// Each line gets its own newline, so a search for a text followed by "\n" matches only where a
// problem line ends.
std::string Joined(const CheckReport& check) {
  std::string all;
  for (const std::string& line : check.problems) all += line + "\n";
  return all;
}

// Covers both extremes: a database with no slot at all, and one with free chains in both files.
// The expected summaries also fix the wording, such as "0 records" in the plural and 4 slots less
// 2 free giving 2 records.
TEST_F(DatabaseCheckTest, DatabasesTheEngineMadePass) {
  MakeDatabase(0);
  CheckReport empty = Check();
  EXPECT_EQ(empty.problem_count, 0u) << Joined(empty);
  EXPECT_EQ(empty.summary, Path("DEMO.DAT") + ": 0 records of 1071 bytes in 0 slots, 0 free; " +
                               Path("DEMO.IX") + ": 5 keys, 0 pages; no problems found.");

  MakeFullDatabase();
  CheckReport full = Check();
  EXPECT_EQ(full.problem_count, 0u) << Joined(full);
  EXPECT_EQ(full.summary, Path("DEMO.DAT") + ": 2 records of 1071 bytes in 4 slots, 2 free; " +
                              Path("DEMO.IX") + ": 5 keys, 2 pages; no problems found.");
}

TEST_F(DatabaseCheckTest, ChangesNothing) {
  MakeFullDatabase();
  Write("DEMO.DIA", Bytes(10, 7));
  const Bytes dat = Read("DEMO.DAT");
  const Bytes ix = Read("DEMO.IX");
  // The one problem is the DEMO.DIA file, whose presence counts as a pending repair. The check has
  // to report it and still leave all three files byte for byte as they were.
  EXPECT_EQ(Check().problem_count, 1u);
  EXPECT_EQ(Read("DEMO.DAT"), dat);
  EXPECT_EQ(Read("DEMO.IX"), ix);
  EXPECT_EQ(Read("DEMO.DIA"), Bytes(10, 7));
}

// One kind of damage to the database of MakeFullDatabase. `change` gets the whole file and may
// also resize it; leaving it empty means that the file is to be deleted.
struct Damage {
  const char* name;
  const char* file;  // the file damaged
  std::function<void(Bytes&)> change;
  const char* expected;  // text of a problem line
};

// A case shows as its name and damaged file, not as the bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name << " (" << damage.file << ")";
}

// Writes four little-endian bytes, first growing the buffer with zeros when they would end past
// it.
void Int32(Bytes& b, std::size_t offset, std::int32_t value) {
  if (b.size() < offset + 4) b.resize(offset + 4);
  PutInt32LE(&b[offset], value);
}

// The data header has the free head at byte 0, free count at 4, slot count at 8, record length at
// 12, key count at 16 and update flag at 20. The index keys' headers start at 0, 1804, 3918, 6342
// and 8146, with the page size at 12 and the option at 20. A page size is 6 + 62 x (key length +
// 9), so 626 means a key length of 1, while 1805 fits no length. Expected texts rely on the full
// database's values, such as 4 slots and 2 pages.
const Damage kDamages[] = {
    {"ShortHeader", "DEMO.DAT", [](Bytes& b) { b.resize(10); },
     "the header is 10 bytes long, not 21"},
    {"UpdateFlag", "DEMO.DAT", [](Bytes& b) { b[20] = 1; },
     "update flag is 1: not closed correctly"},
    {"KeyCountAbove100", "DEMO.DAT", [](Bytes& b) { b[16] = 101; },
     "key count byte is 101, not 0 to 100"},
    {"KeyCountNegative", "DEMO.DAT", [](Bytes& b) { Int32(b, 16, -3); },
     "key count byte is 253, not 0 to 100"},
    {"KeyCountNotSignExtended", "DEMO.DAT", [](Bytes& b) { b[18] = 1; },
     "key count bytes 16 to 19 are not byte 16 sign-extended"},
    {"OtherKeyCount", "DEMO.DAT", [](Bytes& b) { b[16] = 4; }, "4 keys, not 5"},
    {"RecordLengthBelow21", "DEMO.DAT", [](Bytes& b) { Int32(b, 12, 20); },
     "record length 20 is below 21"},
    {"OtherRecordLength", "DEMO.DAT", [](Bytes& b) { Int32(b, 12, 1000); },
     "records of 1000 bytes, not 1071"},
    {"HugeRecordLength", "DEMO.DAT", [](Bytes& b) { Int32(b, 12, 0x7FFFFFFF); },
     "records of 2147483647 bytes, not 1071"},
    {"NegativeSlotCount", "DEMO.DAT", [](Bytes& b) { Int32(b, 8, -1); },
     "slot count -1 is negative"},
    {"NegativeFreeCount", "DEMO.DAT", [](Bytes& b) { Int32(b, 4, -2); },
     "free count -2 is negative"},
    {"FileLonger", "DEMO.DAT", [](Bytes& b) { b.resize(b.size() + 5); },
     "the file is 5360 bytes long, not (4 + 1) x 1071 = 5355"},
    {"FileShorter", "DEMO.DAT", [](Bytes& b) { b.resize(b.size() - 1071); },
     "the file is 4284 bytes long, not (4 + 1) x 1071 = 5355"},
    {"HeaderSlotNotZero", "DEMO.DAT", [](Bytes& b) { b[500] = 9; },
     "header slot bytes 21 to 1070 are not zero"},
    {"FreeHeadOutOfRange", "DEMO.DAT", [](Bytes& b) { Int32(b, 0, 5); },
     "the free chain head links to 5, not -1 or 1 to 4"},
    {"FreeLinkOutOfRange", "DEMO.DAT", [](Bytes& b) { Int32(b, 4 * 1071, 9); },
     "the free chain slot 4 links to 9, not -1 or 1 to 4"},
    {"FreeLinkZero", "DEMO.DAT", [](Bytes& b) { Int32(b, 2 * 1071, 0); },
     "the free chain slot 2 links to 0, not -1 or 1 to 4"},
    {"FreeSlotTwice", "DEMO.DAT", [](Bytes& b) { Int32(b, 4 * 1071, 2); },
     "the free chain holds slot 2 twice"},
    {"FreeCountDiffers", "DEMO.DAT", [](Bytes& b) { Int32(b, 4, 3); },
     "the free chain holds 2 slots, free count is 3"},
    {"FreeSlotPastTheEnd", "DEMO.DAT",
     [](Bytes& b) {
       // The slot count has to rise as well, or link 6 would be reported as outside 1 to 4
       // instead. The chain is then 2, 4, 6 and agrees with a free count of 3, but slot 6 would
       // start at byte 6426 of a file that ends at 5355.
       Int32(b, 8, 6);         // six slots, but the file holds four
       Int32(b, 4 * 1071, 6);  // 4 -> 6
       Int32(b, 4, 3);
     },
     "the free chain slot 6 is past the end of the file"},
    {"UsedSlotLinkWord", "DEMO.DAT", [](Bytes& b) { Int32(b, 3 * 1071, 7); },
     "slot 3: link word is not 0"},
    {"UsedSlotRecordFault", "DEMO.DAT", [](Bytes& b) { b[1071 + 4] = 71; },
     "slot 1: length byte above 70"},
    {"IndexMissing", "DEMO.IX", [](Bytes& b) { b.clear(); }, "the index file is missing"},
    {"KeyHeaderNotWhole", "DEMO.IX", [](Bytes& b) { b.resize(1804 + 20); },
     "key 2: the header is not whole"},
    {"PageSizeInvalid", "DEMO.IX", [](Bytes& b) { Int32(b, 1804 + 12, 1805); },
     "key 2: page size 1805 is not 6 + 62 x (key length + 9)"},
    {"OtherKeyLength", "DEMO.IX", [](Bytes& b) { Int32(b, 8146 + 12, 626); },
     "key 5: key length 1, not 15"},
    {"OtherOption", "DEMO.IX", [](Bytes& b) { b[3918 + 20] = 2; }, "key 3: option 2, not 1"},
    {"Byte21", "DEMO.IX", [](Bytes& b) { b[6342 + 21] = 1; }, "key 4: header byte 21 is not zero"},
    {"NegativePageCount", "DEMO.IX", [](Bytes& b) { Int32(b, 6342 + 8, -2); },
     "key 4: page count -2 is negative"},
    {"NegativeKeyFreeCount", "DEMO.IX", [](Bytes& b) { Int32(b, 1804 + 4, -1); },
     "key 2: free count -1 is negative"},
    {"HeaderAreaNotZero", "DEMO.IX", [](Bytes& b) { b[1804 + 100] = 1; },
     "key 2: its header area in row 0 is not zero after 26 bytes"},
    {"IndexLonger", "DEMO.IX", [](Bytes& b) { b.resize(b.size() + 1); },
     "the file is 28921 bytes long, not (2 + 1) x 9640 = 28920"},
    {"FreePageOutOfRange", "DEMO.IX", [](Bytes& b) { Int32(b, 2 * 9640, 3); },
     "key 1: the free page chain page 2 links to 3, not -1 or 1 to 2"},
    {"FreePageTwice", "DEMO.IX", [](Bytes& b) { Int32(b, 2 * 9640, 2); },
     "key 1: the free page chain holds page 2 twice"},
    {"FreePageCountDiffers", "DEMO.IX", [](Bytes& b) { Int32(b, 4, 2); },
     "key 1: the free page chain holds 1 pages, free count is 2"},
    {"FreePagePastTheEnd", "DEMO.IX",
     [](Bytes& b) {
       // With a page count of 3 the head's link to page 3 is in range, and the free count of 1
       // agrees with it. Row 3 would start at 3 x 9640 = 28920, which is exactly where the file
       // ends.
       Int32(b, 1804 + 8, 3);  // key 2 has three pages: row 3 is not in the file
       Int32(b, 1804 + 0, 3);
       Int32(b, 1804 + 4, 1);
     },
     "key 2: the free page chain page 3 is past the end of the file"},
    {"ItemCountAbove62", "DEMO.IX", [](Bytes& b) { PutInt16LE(&b[9640], 63); },
     "key 1: page 1: item count 63 is not 0 to 62"},
    {"ItemCountNegative", "DEMO.IX", [](Bytes& b) { PutInt16LE(&b[9640], -1); },
     "key 1: page 1: item count -1 is not 0 to 62"},
};

// Joins the database fixture to the table, so each entry of kDamages runs as a test of its own in
// a fresh directory.
class DamageTest : public DatabaseCheckTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamageTest, IsFound) {
  const Damage& damage = GetParam();
  MakeFullDatabase();
  Bytes bytes = Read(damage.file);
  damage.change(bytes);
  // An empty file would still exist, so a case that clears the bytes has the file removed to stand
  // for a missing one.
  if (bytes.empty()) {
    ASSERT_EQ(unlink(Path(damage.file).c_str()), 0);
  } else {
    Write(damage.file, bytes);
  }
  const CheckReport check = Check("DEMO");
  // At least one and not exactly one, since a single change can break several rules: another
  // record length, for instance, also makes the file length wrong.
  EXPECT_GE(check.problem_count, 1u);
  // The file's path in front and the newline behind pin down the text from both sides, so a longer
  // message that only contains the expected words does not pass.
  EXPECT_NE(Joined(check).find(Path(damage.file) + ": " + damage.expected + "\n"),
            std::string::npos)
      << Joined(check);
  EXPECT_NE(check.summary.find(" found."), std::string::npos);
  EXPECT_EQ(check.summary.find("no problems"), std::string::npos) << check.summary;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamageTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& param) {
                           // The entry's name becomes part of the test's name, so it must be
                           // unique in the table and made of letters, digits and underscores only.
                           return std::string(param.param.name);
                         });

TEST_F(DatabaseCheckTest, IndexFileWithoutKeysAndPendingRepair) {
  MakeFullDatabase();
  Write("DEMO.DIA", Bytes(3, 0));
  Bytes dat = Read("DEMO.DAT");
  // Clears all four bytes of the key count, so bytes 16 to 19 still agree with each other and no
  // sign-extension fault is added to the three problems expected.
  Int32(dat, 16, 0);
  Write("DEMO.DAT", dat);
  const CheckReport check = Check();
  const std::string all = Joined(check);
  EXPECT_NE(all.find(Path("DEMO.DAT") + ": 0 keys, not 5\n"), std::string::npos) << all;
  EXPECT_NE(all.find(Path("DEMO.IX") + ": an index file exists for a data file without keys\n"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find(Path("DEMO.DIA") + ": a repair is pending\n"), std::string::npos) << all;
  // The exact count shows that the index file's contents add no findings of their own when the
  // data file claims to have no keys.
  EXPECT_EQ(check.problem_count, 3u) << all;
  EXPECT_NE(check.summary.find("; 3 problems found."), std::string::npos) << check.summary;
}

// No database is made here. With no DEMO.DAT on disk to take the letter case from, the name stays
// as typed and only gets its extension: demo.DAT. It also covers the singular "1 problem".
TEST_F(DatabaseCheckTest, MissingDataFileIsAProblem) {
  const CheckReport check = Check();
  EXPECT_EQ(check.problem_count, 1u);
  EXPECT_EQ(check.summary, Path("demo.DAT") + ": does not exist; 1 problem found.");
}

TEST_F(DatabaseCheckTest, SlotFaultsBeyondTheListedAreCounted) {
  MakeDatabase(150);
  Bytes dat = Read("DEMO.DAT");
  // Slots are numbered from 1, and 99 is above the 70 that CheckTestRecord allows, so each of the
  // 150 slots has exactly one fault. The bytes MakeDatabase left there, 1 to 150, would have
  // failed only from slot 71 on.
  for (int s = 1; s <= 150; ++s) dat[static_cast<std::size_t>(s) * 1071 + 4] = 99;
  Write("DEMO.DAT", dat);
  const CheckReport check = Check();
  EXPECT_EQ(check.problem_count, 150u);
  // The first 100 faults get lines of their own and one last line stands for the other 50, while
  // problem_count still says 150.
  ASSERT_EQ(check.problems.size(), kListedPerFile + 1);
  EXPECT_EQ(check.problems.back(),
            Path("DEMO.DAT") + ": 50 more faults of single slots or pages not listed");
}

TEST_F(DatabaseCheckTest, ReadFailureIsARuntimeError) {
  MakeDatabase(2);
  // Taken after MakeDatabase, so the engine builds its files with working reads. Only read_at is
  // replaced in the copy; the open still succeeds, which is why the error's place says "reading"
  // and not "opening".
  FileOps ops = CurrentFileOps();
  ops.read_at = [](int, void*, std::size_t, off_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  ScopedFileOps failing(ops);
  try {
    Check();
    FAIL() << "no error";
  } catch (const RuntimeError& error) {
    // The number is the errno value set by the replaced read, carried through the check's result
    // into the exception.
    EXPECT_EQ(error.number, EIO);
    EXPECT_EQ(error.place, "reading " + Path("DEMO.DAT"));
  }
}

// A data file of 2 GB, all slots zero (sparse), read in one pass without memory growing with
// it.
TEST_F(DatabaseCheckTest, TwoGigabyteSparseDataFile) {
  MakeDatabase(0);
  // 2^31 / 1071 is 2005120 whole slots, less 1 for the header slot: 2005119. The file is then
  // 2005120 x 1071 = 2147483520 bytes, 128 short of 2 GB. The shift is done in 64 bits because
  // 2^31 does not fit in an int.
  const std::int32_t slots = static_cast<std::int32_t>((std::int64_t{2} << 30) / 1071 - 1);
  Bytes header = Read("DEMO.DAT");
  PutInt32LE(&header[8], slots);
  Write("DEMO.DAT", header);
  // Growing a file this way fills it with zeros. A zero slot has link word 0 and length byte 0, so
  // each one counts as a correct record in use and no fault is expected.
  ASSERT_EQ(truncate(Path("DEMO.DAT").c_str(), (static_cast<off_t>(slots) + 1) * 1071), 0);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const CheckReport check = Check();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(check.problem_count, 0u) << Joined(check);
  // The ": " in front makes the match start at the first digit of the count, 2,005,119.
  EXPECT_NE(check.summary.find(": " + WithThousands(slots) + " records of 1071 bytes in " +
                               WithThousands(slots) + " slots, 0 free;"),
            std::string::npos)
      << check.summary;
  // On Linux ru_maxrss is the peak in kB, so the limit is 8 MB for a file of about 2 GB. A check
  // that kept the file, or even a few bytes per slot, in memory would go over it.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024) << "kB more at the peak";
}

}  // namespace
}  // namespace zelk::importer

namespace zelk::importer {
namespace {

// Checks the same files twice with the update flag at 1, first while the writer still holds its
// lock and then after the lock is gone. Only the lock tells a database being written from one that
// was left unclosed.
TEST_F(DatabaseCheckTest, AWriterAtWorkIsReportedAsSuchNotAsADamage) {
  MakeDatabase(2);
  Fileblock fb = nullptr;
  OpenFileblock(fb, Path("DEMO"));
  ASSERT_TRUE(EngineOK);
  Bytes record(kZelkRecordLength, 0);
  RecordNumber n = 0;
  // The database is left open on purpose, since closing it would clear the flag and release the
  // lock that the first check has to meet.
  AddRecord(fb, n, record.data(), record.size());  // the update flag is 1 now
  CheckReport busy = Check();
  EXPECT_TRUE(busy.in_use);
  // The flag in the file is already 1 here, but being in use comes first: the check stops there,
  // and this is the only line it gives.
  EXPECT_FALSE(busy.not_closed);
  EXPECT_EQ(Joined(busy), Path("DEMO.DAT") + ": in use by another program: not checked\n");
  EXPECT_EQ(busy.summary, Path("DEMO.DAT") + ": in use by another program; not checked.");
  InitEngine();  // the writer is killed: its lock goes, the flag stays
  CheckReport crashed = Check();
  EXPECT_FALSE(crashed.in_use);
  EXPECT_TRUE(crashed.not_closed);
  EXPECT_NE(Joined(crashed).find("update flag is 1: not closed correctly"), std::string::npos);
}

}  // namespace
}  // namespace zelk::importer
