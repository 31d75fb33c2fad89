/*
 * Tests the file primitives against a file system in memory, with a layer in between that logs
 * calls and injects failures. A test puts F.BIN into the memory file system, opens it through the
 * record, arms a fault or clears the log, and then checks the returned status, the engine's global
 * status, the sizes of the transfers or the bytes left in the file. Clearing after the open
 * matters, because the open itself passes through the same logging layer.
 */
#include "fileblock/file_record.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "common/testing/memory_file_system.h"
#include "fileblock/engine.h"
#include "fileblock/posix_file_layer.h"
#include "fileblock/testing/faulty_file_layer.h"

namespace zelk::fileblock {
namespace {

// Gives each test a fresh stack of layers and a record named F.BIN that is not yet open. No file
// exists until the test sets one.
class FileRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFileLayer(&faulty_);
    // EngineOK and EngineStatus are global and successful primitives do not touch them, so a
    // failure from an earlier test would otherwise still show.
    ResetStatus();
    AssignFileName(file_, "F.BIN");
  }
  // The layer is a member of the fixture and dies with it, so the engine must not be left pointing
  // at it.
  void TearDown() override { SetFileLayer(nullptr); }

  // The byte counts of the reads or writes in the call log.
  std::vector<std::size_t> Transfers(FileCall kind) const {
    std::vector<std::size_t> counts;
    for (const auto& call : faulty_.log()) {
      if (call.kind == kind) counts.push_back(call.count);
    }
    return counts;
  }

  zelk::testing::MemoryFileSystem mem_;
  PosixFileLayer posix_;
  // Holds on to posix_, which must therefore be declared before it.
  FaultyFileLayer faulty_{posix_};
  FileRecord file_;
};

TEST_F(FileRecordTest, AssignKeepsSixtyFourCharacters) {
  FileRecord f;
  // Not a real handle; it only shows that assigning a name overwrites the field with -1.
  f.handle = 7;
  AssignFileName(f, std::string(70, 'x'));
  EXPECT_EQ(f.name, std::string(64, 'x'));
  EXPECT_EQ(f.handle, -1);
}

TEST_F(FileRecordTest, ReadsAndWritesGoInPiecesOf65520) {
  mem_.SetFile("F.BIN", std::vector<std::uint8_t>(70000, 0xAB));
  ASSERT_TRUE(FileOpen(file_).ok());
  std::vector<std::uint8_t> buffer(70000);
  const struct {
    std::int32_t count;
    // The cases sit around the piece size: 65520 must be one read with no empty one after it,
    // 65521 leaves a piece of 1 byte, and 0 still makes one read of 0 bytes.
    std::vector<std::size_t> pieces;
  } cases[] = {{70000, {65520, 4480}}, {65520, {65520}}, {65521, {65520, 1}}, {0, {0}}};
  for (const auto& c : cases) {
    faulty_.Clear();
    ASSERT_TRUE(FileReadAt(file_, 0, c.count, buffer.data()).ok()) << c.count;
    EXPECT_EQ(Transfers(FileCall::kRead), c.pieces) << c.count;
    EXPECT_EQ(faulty_.calls(FileCall::kSeek), 1) << c.count;
    faulty_.Clear();
    // Writes 1 byte in place of 0, because a write of 0 bytes at position 0 would cut the file to
    // nothing.
    ASSERT_TRUE(FileWriteAt(file_, 0, c.count == 0 ? 1 : c.count, buffer.data()).ok());
  }
  // The last byte of the 70000-byte read, which lies in the second piece, so it shows that the
  // buffer pointer advanced between the pieces.
  EXPECT_EQ(buffer[69999], 0xAB);
  faulty_.Clear();
  ASSERT_TRUE(FileWriteAt(file_, 10, 70000, buffer.data()).ok());
  EXPECT_EQ(Transfers(FileCall::kWrite), (std::vector<std::size_t>{65520, 4480}));
  // Ten untouched bytes followed by 70000 written ones; the write starts inside the file and
  // extends it.
  EXPECT_EQ(mem_.FileBytes("F.BIN").size(), 70010u);
}

TEST_F(FileRecordTest, FillWritesZerosInPiecesOf1024) {
  mem_.SetFile("F.BIN", std::vector<std::uint8_t>(10000, 0xEE));
  ASSERT_TRUE(FileOpen(file_).ok());
  faulty_.Clear();
  ASSERT_TRUE(FileFillAt(file_, 100, 9640).ok());
  // 9640 is nine times 1024 (9216) plus 424.
  std::vector<std::size_t> expected(9, 1024);
  expected.push_back(424);
  EXPECT_EQ(Transfers(FileCall::kWrite), expected);
  const auto& bytes = mem_.FileBytes("F.BIN");
  // The fill covers bytes 100 to 9739, so 99 and 9740 are its neighbours and must keep their old
  // value.
  EXPECT_EQ(bytes[99], 0xEE);
  for (int i = 100; i < 9740; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes[9740], 0xEE);
}

TEST_F(FileRecordTest, WriteOfZeroBytesSetsTheLength) {
  mem_.SetFile("F.BIN", std::vector<std::uint8_t>(500, 1));
  ASSERT_TRUE(FileOpen(file_).ok());
  // The length becomes the position, 1, and the other 499 bytes go. With no bytes to write, the
  // buffer may be null here.
  ASSERT_TRUE(FileWriteAt(file_, 1, 0, nullptr).ok());
  EXPECT_EQ(mem_.FileBytes("F.BIN").size(), 1u);
}

TEST_F(FileRecordTest, ShortTransfersHaveTheirOwnStatus) {
  mem_.SetFile("F.BIN", std::vector<std::uint8_t>(10, 1));
  ASSERT_TRUE(FileOpen(file_).ok());
  std::uint8_t buffer[21] = {};
  // The file holds 10 bytes and 21 are asked for, so the read itself succeeds and only the count
  // is short.
  EXPECT_EQ(FileReadAt(file_, 0, 21, buffer).code(), kFileReadError);
  EXPECT_EQ(EngineStatus, 10070);
  ResetStatus();
  faulty_.ShortTransfer(FileCall::kWrite, 1, 3);
  EXPECT_EQ(FileWriteAt(file_, 0, 8, buffer).code(), kFileWriteError);
  ResetStatus();
  // Room for 4 of the 8 bytes makes the first write short without an errno, which FileWrite has to
  // detect by the count.
  faulty_.DiskFullAfter(4);
  EXPECT_EQ(FileWriteAt(file_, 0, 8, buffer).code(), kFileWriteError);
  ResetStatus();
  // The disk takes nothing more: ENOSPC, the same status as the short write before it.
  EXPECT_EQ(FileWriteAt(file_, 0, 8, buffer).code(), kFileWriteError);
}

// Runs one injected errno per row through the primitive of that kind. The rows include errors that
// have a special meaning for one kind only, such as EINVAL for an open, and the no-room errors,
// which give the same status for create, write and flush.
TEST_F(FileRecordTest, ErrnoMapsToStatusByMeaning) {
  struct Case {
    FileCall kind;
    int error;
    std::int16_t expected;
  };
  const Case cases[] = {
      {FileCall::kCreate, ENOENT, kInvalidPathName},
      {FileCall::kCreate, ENOTDIR, kInvalidPathName},
      {FileCall::kCreate, EMFILE, kTooManyOpenFiles},
      {FileCall::kCreate, EACCES, kUnexpectedDosError},
      {FileCall::kCreate, ENOMEDIUM, kDriveNotReady},
      {FileCall::kCreate, ENOSPC, kFileWriteError},
      {FileCall::kCreate, EDQUOT, kFileWriteError},
      {FileCall::kOpen, ENOENT, kFileNotFound},
      {FileCall::kOpen, ENFILE, kTooManyOpenFiles},
      {FileCall::kOpen, EINVAL, kInvalidAccessMode},
      {FileCall::kOpen, EROFS, kUnexpectedDosError},
      {FileCall::kOpen, ENXIO, kDriveNotReady},
      {FileCall::kErase, ENOENT, kFileNotFound},
      {FileCall::kErase, EACCES, kUnexpectedDosError},
      {FileCall::kClose, EBADF, kInvalidFileDescriptor},
      {FileCall::kClose, EIO, kUnexpectedDosError},
      {FileCall::kSeek, EBADF, kInvalidFileDescriptor},
      {FileCall::kRead, EBADF, kInvalidFileDescriptor},
      {FileCall::kRead, EIO, kUnexpectedDosError},
      {FileCall::kRead, ENODEV, kDriveNotReady},
      {FileCall::kWrite, EBADF, kInvalidFileDescriptor},
      {FileCall::kWrite, EIO, kUnexpectedDosError},
      {FileCall::kWrite, ENOSPC, kFileWriteError},
      {FileCall::kWrite, EDQUOT, kFileWriteError},
      {FileCall::kWrite, EFBIG, kFileWriteError},
      {FileCall::kFlush, EBADF, kInvalidFileDescriptor},
      {FileCall::kFlush, EIO, kUnexpectedDosError},
      {FileCall::kFlush, ENOSPC, kFileWriteError},
  };
  std::uint8_t buffer[4] = {};
  for (const Case& c : cases) {
    mem_.SetFile("F.BIN", std::vector<std::uint8_t>(8, 0));
    FileRecord f;
    AssignFileName(f, "F.BIN");
    // The other kinds work on a handle, so the file is opened first, before the fault is armed.
    if (c.kind != FileCall::kCreate && c.kind != FileCall::kOpen && c.kind != FileCall::kErase) {
      ASSERT_TRUE(FileOpen(f).ok());
    }
    faulty_.Clear();
    faulty_.FailCall(c.kind, 1, c.error);
    ResetStatus();
    Status s;
    switch (c.kind) {
      case FileCall::kCreate:
        s = FileCreate(f);
        break;
      case FileCall::kOpen:
        s = FileOpen(f);
        break;
      case FileCall::kErase:
        s = FileErase(f);
        break;
      case FileCall::kClose:
        s = FileClose(f);
        break;
      case FileCall::kSeek:
        s = FileSeek(f, 0);
        break;
      case FileCall::kRead:
        // Also seeks, but the fault is tied to the kind of call, so the seek goes through and the
        // read is what fails. The write case works the same way.
        s = FileReadAt(f, 0, 4, buffer);
        break;
      case FileCall::kWrite:
        s = FileWriteAt(f, 0, 4, buffer);
        break;
      case FileCall::kFlush:
        s = FileFlush(f);
        break;
      default:
        break;
    }
    EXPECT_EQ(s.code(), c.expected) << static_cast<int>(c.kind) << " errno " << c.error;
    EXPECT_EQ(EngineStatus, c.expected);
    EXPECT_FALSE(EngineOK);
    // A flag left set would make the next row fail with the drive status whatever its own errno
    // was.
    EXPECT_FALSE(DriveNotReady) << "the check clears the flag it reports";
    faulty_.Clear();
    // A failed close leaves the handle in the record, so it is closed here once the fault is gone.
    // After a failed create or open the handle is still -1 and there is nothing to close.
    if (f.handle >= 0) (void)FileClose(f);
  }
}

TEST_F(FileRecordTest, FlushWithoutAFreeHandleReopensTheFile) {
  mem_.SetFile("F.BIN", std::vector<std::uint8_t>(8, 0));
  ASSERT_TRUE(FileOpen(file_).ok());
  faulty_.FailCall(FileCall::kFlush, 1, EMFILE);
  bool reopened = false;
  ASSERT_TRUE(FileFlush(file_, &reopened).ok());
  EXPECT_TRUE(reopened);
  EXPECT_GE(file_.handle, 0);
  // One descriptor, not two: the old handle was really closed before the file was opened again.
  EXPECT_EQ(mem_.OpenDescriptors(), 1);
  ASSERT_TRUE(FileFlush(file_, &reopened).ok());
  // The fault was set for the first flush only, so this one commits on the handle, and `reopened`
  // must be set back to false from the earlier true.
  EXPECT_FALSE(reopened);
}

TEST_F(FileRecordTest, ProbeReportsExistenceAndOnlyTheDriveCheck) {
  EXPECT_FALSE(FileProbe(file_));
  // A missing file is an answer and not a failure, so the engine status stays good.
  EXPECT_TRUE(EngineOK);
  mem_.SetFile("F.BIN", {});
  EXPECT_TRUE(FileProbe(file_));
  faulty_.FailCall(FileCall::kProbe, 1, ENOMEDIUM);
  // The file does exist here; false alone cannot tell a missing file from a drive that is not
  // ready, and the engine status makes the difference.
  EXPECT_FALSE(FileProbe(file_));
  EXPECT_EQ(EngineStatus, kDriveNotReady);
}

TEST_F(FileRecordTest, RangesPastTwoGigabytesAreRefusedBeforeAnyCall) {
  mem_.SetFile("F.BIN", {});
  ASSERT_TRUE(FileOpen(file_).ok());
  faulty_.Clear();
  std::uint8_t buffer[8] = {};
  // 0x7FFFFFFC is 2^31 - 4, so 8 bytes would end at 2^31 + 4. The fill below starts at 2^31 - 16
  // and would pass the limit by more.
  EXPECT_EQ(FileWriteAt(file_, 0x7FFFFFFC, 8, buffer).code(), kDataFileCorrupt);
  EXPECT_EQ(FileWriteAt(file_, -8, 8, buffer).code(), kDataFileCorrupt);
  EXPECT_EQ(FileFillAt(file_, 0x7FFFFFF0, 1024).code(), kDataFileCorrupt);
  // An empty log means that not even the seek was made, so a refused range leaves the file
  // position where it was.
  EXPECT_EQ(faulty_.log().size(), 0u);
}

}  // namespace
}  // namespace zelk::fileblock
