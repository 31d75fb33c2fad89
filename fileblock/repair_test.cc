// Replaying a dialog file found at open.

#include "fileblock/repair.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "fileblock/data_format.h"
#include "fileblock/pagestack.h"
#include "fileblock/testing/dialog_test_support.h"
#include "fileblock/testing/engine_test_support.h"

namespace zelk::fileblock {
namespace {

// Apart from one direct call at the end, the tests build a dialog file byte by byte, put it beside
// a database and let the open replay it. The files live in memory (`mem_`), and `faulty_` counts
// the file calls and fails chosen ones.
class RepairTest : public FileblockTest {
 protected:
  void SetUp() override {
    FileblockTest::SetUp();
    ASSERT_EQ(InitPagestack(FreeHeap() - 30000), 12);
    CreateDb();
    // Four record slots and two page rows, so images have something to land in.
    TruncateTo("DEMO.DAT", 5 * 1071);
    SetInt32("DEMO.DAT", 8, 4);
    // A row of the index file holds one page per key, each 6 + 62 x (KeyLen + 9) bytes: 1804,
    // 2114, 2424, 1804 and 1494, together 9640. Row 0 holds the key headers at the same offsets,
    // so pages 1 and 2 exist here.
    TruncateTo("DEMO.IX", 3 * 9640);
    dialog_ = {0x00};
  }

  void Type(std::int16_t t) { dialog::Int16(dialog_, t); }
  // `page_int` is the int32 at offset 2 of the page, which the dialog stores behind the page
  // number at the end of the entry.
  void PageEntry(int n, int k, int key_len, std::uint8_t fill, std::int32_t page,
                 std::int32_t page_int) {
    dialog::PageEntry(dialog_, n, k, key_len, fill, page, page_int);
  }
  // `link` is what the first 4 bytes of the slot at the image's free head held before; -2 says
  // there is nothing to put back.
  void DataHeaderEntry(DataHeader h, std::int32_t link) {
    dialog::DataHeaderEntry(dialog_, h, link);
  }
  void KeyHeaderEntry(int k, KeyHeader h, std::int32_t link) {
    dialog::KeyHeaderEntry(dialog_, k, h, link);
  }
  void End() { dialog::End(dialog_); }

  // Opens DEMO with the dialog written so far.
  void OpenWithDialog() {
    mem_.SetFile("DEMO.DIA", dialog_);
    Open();
  }
  void ExpectRefused() {
    EXPECT_EQ(EngineStatus, kRepairFailed);
    EXPECT_EQ(fb_, nullptr);
    EXPECT_EQ(mem_.OpenDescriptors(), 0);
    EXPECT_TRUE(mem_.Exists("DEMO.DIA")) << "a failed repair keeps the dialog file";
  }

  std::vector<std::uint8_t> dialog_;
};

// Reading a type at byte 1 meets the end of the file. That counts as an early end, not a failure,
// so the dialog is cut and erased, while the data header, rewritten on reaching an end entry,
// stays as it was.
TEST_F(RepairTest, DialogOfOneByteIsCutAndErased) {
  const auto dat = File("DEMO.DAT");
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_FALSE(mem_.Exists("DEMO.DIA"));
  EXPECT_EQ(File("DEMO.DAT"), dat) << "nothing replayed, nothing written";
}

TEST_F(RepairTest, EndEntryWritesTheHeaderAndCommitsTheFiles) {
  End();
  faulty_.Clear();
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_FALSE(mem_.Exists("DEMO.DIA"));
  EXPECT_EQ(faulty_.calls(FileCall::kFlush), 3) << "data, index and dialog file";
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 4);
  EXPECT_EQ(File("DEMO.DAT")[20], 0);
  Close();
  EXPECT_TRUE(EngineOK);
}

TEST_F(RepairTest, UnknownEntryTypeFailsTheOpen) {
  Type(5000);
  OpenWithDialog();
  ExpectRefused();
  EXPECT_EQ(HeapUsed(), 12 * 2451) << "only the Pagestack remains allocated";
}

TEST_F(RepairTest, PageEntryIsWrittenPackedIntoItsRow) {
  PageEntry(3, 2, 25, 0x5A, 2, 0x01020304);
  End();
  const auto before = File("DEMO.IX");
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  const auto& ix = File("DEMO.IX");
  // Page 2 of key 2 starts after two rows and the 1804 bytes of key 1, at 21084. Three packed
  // items of 25 + 9 bytes make it 6 + 102 = 108 bytes long; the count takes bytes 0 and 1, the
  // int32 bytes 2 to 5.
  const std::size_t at = 2 * 9640 + 1804;
  EXPECT_EQ(ix[at], 3);
  EXPECT_EQ(ix[at + 1], 0);
  EXPECT_EQ(GetInt32LE(&ix[at + 2]), 0x01020304);
  for (int i = 6; i < 6 + 3 * 34; ++i) ASSERT_EQ(ix[at + i], 0x5A) << i;
  // Exactly the packed page changed.
  for (std::size_t i = 0; i < ix.size(); ++i) {
    if (i >= at && i < at + 6 + 3 * 34) continue;
    ASSERT_EQ(ix[i], before[i]) << i;
  }
  EXPECT_FALSE(mem_.Exists("DEMO.DIA"));
  // The buffer went back to the Pagestack free.
  EXPECT_EQ(ThePagestack().head->owner, nullptr);
}

// With a key of 30 bytes a packed item is as long as an unpacked slot (39), so 62 items fill 6 +
// 62 x 39 = 2424 bytes. Reading the entry then needs the 8 extra bytes of the image for the page
// number and the int32.
TEST_F(RepairTest, PageEntryOfTheLargestKeyFillsTheWholeImage) {
  PageEntry(62, 3, 30, 0x11, 1, -7);
  End();
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  const auto& ix = File("DEMO.IX");
  const std::size_t at = 9640 + 3918;
  EXPECT_EQ(ix[at], 62);
  EXPECT_EQ(GetInt32LE(&ix[at + 2]), -7);
  EXPECT_EQ(ix[at + 2423], 0x11);
  EXPECT_EQ(ix[at + 2424], 0) << "the next key's area is untouched";
}

// The index file of 28920 bytes ends where row 3 would start, so page 3 is the first one outside.
// The two bad keys are refused before their page bytes are read.
TEST_F(RepairTest, PageEntriesThatDoNotFitAreRefused) {
  const struct {
    const char* what;
    int key;
    std::int32_t page;
  } cases[] = {{"key above the key count", 6, 1},
               {"key 0", 0, 1},
               {"page 0", 1, 0},
               {"negative page", 1, -3},
               {"page past the file", 1, 3},
               {"page past 2^31", 1, 0x7FFFFFF0}};
  for (const auto& c : cases) {
    dialog_ = {0};
    const int key_len = c.key >= 1 && c.key <= 5 ? kZelkKeys[c.key - 1].KeyLen : 20;
    PageEntry(2, c.key, key_len, 0x5A, c.page, 0);
    End();
    const auto ix = File("DEMO.IX");
    OpenWithDialog();
    ExpectRefused();
    EXPECT_EQ(File("DEMO.IX"), ix) << c.what;
  }
}

// The check pass reads into its own scratch image yet still demands a page buffer, so the lack of
// one shows before the apply pass could write an earlier entry.
TEST_F(RepairTest, PageEntryWithoutAPagestackIsRefused) {
  ReleasePagestack();
  PageEntry(1, 1, 20, 0x5A, 1, 0);
  End();
  OpenWithDialog();
  ExpectRefused();
}

TEST_F(RepairTest, DataHeaderImageWithoutLinkRestoresTheCounts) {
  DataHeader image;
  image.free_head = 2;
  image.free_count = 1;
  image.slot_count = 3;
  image.record_length = 1071;
  image.key_count = 5;
  DataHeaderEntry(image, -2);
  End();
  const auto slots =
      std::vector<std::uint8_t>(File("DEMO.DAT").begin() + 21, File("DEMO.DAT").end());
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  const auto& dat = File("DEMO.DAT");
  EXPECT_EQ(Int32At("DEMO.DAT", 0), 2);
  EXPECT_EQ(Int32At("DEMO.DAT", 4), 1);
  EXPECT_EQ(Int32At("DEMO.DAT", 8), 3);
  EXPECT_EQ(Int32At("DEMO.DAT", 12), 1071);
  EXPECT_EQ(Int32At("DEMO.DAT", 16), 5);
  EXPECT_EQ(dat[20], 0);
  EXPECT_TRUE(std::equal(slots.begin(), slots.end(), dat.begin() + 21)) << "no slot touched";
  // The restored chain is used by the next add.
  SetInt32("DEMO.DAT", 2 * 1071, -1);
  EXPECT_EQ(Add(1), 2);
}

// The replay makes 1 the free head, then puts slot 3 in front of it, which writes 1 into the
// slot's first bytes at 3213. The header fields are copied from the image afterwards, so the
// counts are the image's.
TEST_F(RepairTest, DataHeaderImageWithLinkPutsTheSlotBackOnTheChain) {
  DataHeader image;
  image.free_head = 3;
  image.free_count = 1;
  image.slot_count = 4;
  image.record_length = 1071;
  image.key_count = 5;
  DataHeaderEntry(image, 1);  // slot 3 held the link 1 before the change
  End();
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_EQ(Int32At("DEMO.DAT", 3 * 1071), 1);
  EXPECT_EQ(Int32At("DEMO.DAT", 0), 3);
  EXPECT_EQ(Int32At("DEMO.DAT", 4), 1);
}

// Each image must carry the page size of its key, 2424 for key 3 and 1494 for key 5. The second
// entry has a link to restore, so page 2 of key 5, at 2 x 9640 + 8146 = 27426, gets -1.
TEST_F(RepairTest, KeyHeaderImagesWithAndWithoutLink) {
  KeyHeader first;
  first.free_head = -1;
  first.page_count = 2;
  first.page_size = 2424;
  first.reserved_count = 77;
  first.key_option = 4;
  first.reserved_ref = -9;
  KeyHeaderEntry(3, first, -2);
  KeyHeader second;
  second.free_head = 2;
  second.free_count = 1;
  second.page_count = 2;
  second.page_size = 1494;
  second.key_option = 1;
  KeyHeaderEntry(5, second, -1);
  End();
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  const auto& ix = File("DEMO.IX");
  KeyHeaderBytes expected = EncodeKeyHeader(first);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ix.begin() + 3918));
  expected = EncodeKeyHeader(second);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ix.begin() + 8146));
  EXPECT_EQ(Int32At("DEMO.IX", 2 * 9640 + 8146), -1) << "page 2 of key 5 got the link";
  Close();
  ASSERT_TRUE(EngineOK);
  // The close wrote nothing new over the restored headers.
  EXPECT_EQ(Int32At("DEMO.IX", 3918 + 16), 77);
}

TEST_F(RepairTest, HeaderImagesThatContradictTheFileblockAreRefused) {
  DataHeader good;
  good.free_head = -1;
  good.slot_count = 4;
  good.record_length = 1071;
  good.key_count = 5;
  struct Case {
    const char* what;
    DataHeader image;
    std::int32_t link;
  };
  std::vector<Case> cases;
  DataHeader h = good;
  h.record_length = 100;
  cases.push_back({"record length", h, -2});
  h = good;
  h.key_count = 7;
  cases.push_back({"key count", h, -2});
  h = good;
  // Slot 5 would start at 5355, the very end of the file; 4 is the highest count that fits.
  h.slot_count = 5;
  cases.push_back({"slot count past the file", h, -2});
  h = good;
  h.free_head = -5;
  cases.push_back({"free head", h, -2});
  h = good;
  // 0 passes the range check on the free head, but no link can be put back into slot 0, which
  // holds the header. With -2 as the link this image would be accepted.
  h.free_head = 0;
  cases.push_back({"link into slot 0", h, 3});
  for (const Case& c : cases) {
    dialog_ = {0};
    DataHeaderEntry(c.image, c.link);
    End();
    const auto dat = File("DEMO.DAT");
    OpenWithDialog();
    ExpectRefused();
    EXPECT_EQ(File("DEMO.DAT"), dat) << c.what;
  }
  dialog_ = {0};
  KeyHeader key;
  key.page_size = 1804;
  KeyHeaderEntry(6, key, -2);  // no key 6
  OpenWithDialog();
  ExpectRefused();
  dialog_ = {0};
  key.page_size = 2114;  // key 1 has 1804
  KeyHeaderEntry(1, key, -2);
  OpenWithDialog();
  ExpectRefused();
}

// Both passes stop at the short read and count it as done, so the apply pass writes page 1 and
// leaves page 2 alone. Without an end entry the data header is not rewritten.
TEST_F(RepairTest, DialogEndingInsideAnEntryKeepsWhatWasReplayed) {
  PageEntry(1, 1, 20, 0x42, 1, 0);
  PageEntry(1, 1, 20, 0x43, 2, 0);
  dialog_.resize(dialog_.size() - 3);  // the second entry is cut off
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_EQ(File("DEMO.IX")[9640 + 6], 0x42);
  EXPECT_EQ(File("DEMO.IX")[2 * 9640 + 6], 0) << "the cut entry was not applied";
  EXPECT_FALSE(mem_.Exists("DEMO.DIA"));
  EXPECT_EQ(File("DEMO.DAT")[20], 0);
}

// The read faults hit the check pass, before any write. Write 1 is the page in the apply pass.
// Flushes 1 and 2 commit data and index, when the page is already in the file; the kept dialog
// lets a later open write the same bytes again.
TEST_F(RepairTest, FailuresInsideAndAfterTheReplay) {
  // A failed read inside an entry, a failed page write, a failed flush after the end entry.
  const struct {
    FileCall kind;
    int nth;
  } cases[] = {{FileCall::kRead, 8},
               {FileCall::kRead, 9},
               {FileCall::kWrite, 1},
               {FileCall::kFlush, 1},
               {FileCall::kFlush, 2}};
  for (const auto& c : cases) {
    dialog_ = {0};
    PageEntry(1, 1, 20, 0x42, 1, 0);
    End();
    faulty_.Clear();
    // Reads 1 to 6 are the data header and the key headers, 7 the entry type, 8 the key
    // number and 9 the page bytes.
    faulty_.FailCall(c.kind, c.nth, EIO);
    OpenWithDialog();
    ExpectRefused();
    faulty_.Clear();
  }
}

TEST_F(RepairTest, HeaderEntryLinkWriteFailsAndHeaderEntryCutShort) {
  DataHeader image;
  image.free_head = 3;
  image.free_count = 1;
  image.slot_count = 4;
  image.record_length = 1071;
  image.key_count = 5;
  DataHeaderEntry(image, 1);
  End();
  // The write of the link into slot 3 fails: a failure inside an entry that is not a short
  // read gives 10180.
  faulty_.Clear();
  // The link goes into slot 3 before the header is rewritten, so failing the first write leaves
  // the data file as it was.
  faulty_.FailCall(FileCall::kWrite, 1, EIO);
  const auto dat = File("DEMO.DAT");
  OpenWithDialog();
  ExpectRefused();
  EXPECT_EQ(File("DEMO.DAT"), dat);
  faulty_.Clear();
  // The same entry cut off inside its 32 bytes: the dialog counts as complete, nothing of the
  // entry is applied and the open succeeds.
  dialog_.resize(1 + 2 + 20);
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_FALSE(mem_.Exists("DEMO.DIA"));
  EXPECT_EQ(File("DEMO.DAT"), dat);
  Close();
  EXPECT_TRUE(EngineOK);
}

TEST_F(RepairTest, DialogFlushWithoutAFreeHandleReopensAndSeeksToTheEnd) {
  End();
  faulty_.Clear();
  // Flushes 1 and 2 commit data and index. When no handle is free, the dialog file is closed and
  // opened again instead, which puts its position back to 0; hence the seek to the end.
  faulty_.FailCall(FileCall::kFlush, 3, EMFILE);  // the dialog file's commit
  OpenWithDialog();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  EXPECT_FALSE(mem_.Exists("DEMO.DIA"));
  // After the failed commit: close and open again, the seek to the end, then the open's own
  // close and erase of the dialog file.
  std::vector<FileCall> tail;
  for (const auto& call : faulty_.log()) tail.push_back(call.kind);
  ASSERT_GE(tail.size(), 6u);
  tail.erase(tail.begin(), tail.end() - 6);
  EXPECT_EQ(tail, (std::vector<FileCall>{FileCall::kFlush, FileCall::kClose, FileCall::kOpen,
                                         FileCall::kSeek, FileCall::kClose, FileCall::kErase}));
  EXPECT_EQ(mem_.OpenDescriptors(), 2) << "the data and index files";
  Close();
  EXPECT_TRUE(EngineOK);
}

// Called without the open around it, the repair leaves the dialog file open and one byte long;
// closing and erasing it is the caller's part.
TEST_F(RepairTest, DirectRepairOfAnOpenFileblock) {
  Open();
  ASSERT_TRUE(EngineOK);
  End();
  mem_.SetFile("DEMO.DIA", dialog_);
  AssignFileName(fb_->dialog, "DEMO.DIA");
  ASSERT_TRUE(FileOpen(fb_->dialog).ok());
  EXPECT_TRUE(RepairFileblock(*fb_).ok());
  EXPECT_EQ(File("DEMO.DIA").size(), 1u);
  ASSERT_TRUE(FileClose(fb_->dialog).ok());
}

}  // namespace
}  // namespace zelk::fileblock
