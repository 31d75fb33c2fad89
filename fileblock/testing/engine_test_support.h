#ifndef ZELK_FILEBLOCK_TESTING_ENGINE_TEST_SUPPORT_H_
#define ZELK_FILEBLOCK_TESTING_ENGINE_TEST_SUPPORT_H_

// Shared fixtures of the engine's tests: the engine's POSIX layer over files in memory, with a
// fault injector in between, and verbs that build and damage databases; and the engine on real
// files in a temporary folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/exit_steps.h"
#include "common/testing/file_contents.h"
#include "common/testing/memory_file_system.h"
#include "common/testing/temp_dir.h"
#include "fileblock/byte_order.h"
#include "fileblock/engine.h"
#include "fileblock/heap_model.h"
#include "fileblock/posix_file_layer.h"
#include "fileblock/status.h"
#include "fileblock/testing/faulty_file_layer.h"

namespace zelk::fileblock {

// ZELKLOAD's database: 1071-byte records and five keys.
constexpr std::int32_t kZelkRecordLength = 1071;
constexpr std::array<KeyTableEntry, 5> kZelkKeys = {{{20, 1}, {25, 1}, {30, 1}, {20, 1}, {15, 1}}};

class FileblockTest : public ::testing::Test {
 public:  // the damage verbs are used from case tables
  using Bytes = zelk::testing::MemoryFileSystem::Bytes;

  void SetUp() override {
    SetHeapCapacity(kDefaultHeapCapacity);
    InitEngine();
    SetFileLayer(&faulty_);
  }
  void TearDown() override {
    // Faults go first so that closing is not made to fail. The file layer is detached only after
    // the close, which may still need it, and before the fixture's members are destroyed. The heap
    // check comes last, when everything has been released.
    faulty_.Clear();
    CloseAllFileblocks();
    ReleasePagestack();
    InitEngine();
    SetFileLayer(nullptr);
    SetHeapCapacity(kDefaultHeapCapacity);
    EXPECT_EQ(HeapUsed(), 0) << "the engine kept heap after the test";
  }

  // Creates DEMO with ZELKLOAD's arguments and closes it.
  void CreateDb(const std::string& name = "DEMO") {
    Fileblock fb = nullptr;
    CreateFileblock(fb, name, kZelkRecordLength, 5, kZelkKeys.data());
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(EngineOK) << EngineStatus;
    CloseAllFileblocks();
    ASSERT_TRUE(EngineOK) << EngineStatus;
  }
  void Open(const std::string& name = "DEMO") { OpenFileblock(fb_, name); }
  void Close() { CloseFileblock(fb_); }
  static std::vector<std::uint8_t> Record(std::uint8_t fill) {
    return std::vector<std::uint8_t>(kZelkRecordLength, fill);
  }
  RecordNumber Add(std::uint8_t fill) {
    const auto record = Record(fill);
    // A result of -99 shows that AddRecord left the number unset.
    RecordNumber n = -99;
    AddRecord(fb_, n, record.data(), record.size());
    return n;
  }

  const Bytes& File(const std::string& name) const { return mem_.FileBytes(name); }
  void SetByte(const std::string& name, std::size_t offset, std::uint8_t value) {
    const Bytes& old = mem_.FileBytes(name);
    // Writing past the end grows the file with zeros: offset 10 in a 4-byte file gives 11 bytes.
    Bytes b(old.size() > offset ? old.size() : offset + 1, 0);
    std::copy(old.begin(), old.end(), b.begin());
    b.at(offset) = value;
    mem_.SetFile(name, b);
  }
  void SetInt32(const std::string& name, std::size_t offset, std::int32_t value) {
    Bytes b = mem_.FileBytes(name);
    if (b.size() < offset + 4) b.resize(offset + 4);
    PutInt32LE(&b[offset], value);
    mem_.SetFile(name, b);
  }
  std::int32_t Int32At(const std::string& name, std::size_t offset) const {
    const Bytes& b = mem_.FileBytes(name);
    // A file too short for four bytes at offset yields this marker instead of a read past the end.
    return b.size() < offset + 4 ? -12345 : GetInt32LE(&b[offset]);
  }
  void TruncateTo(const std::string& name, std::size_t n) {
    Bytes b = mem_.FileBytes(name);
    b.resize(n);
    mem_.SetFile(name, b);
  }

  zelk::testing::MemoryFileSystem mem_;
  PosixFileLayer posix_;
  FaultyFileLayer faulty_{posix_};
  Fileblock fb_ = nullptr;
};

// The engine on the real files, through the POSIX layer in use by default, in a temporary
// folder that `Path` names files in.
class PosixEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFileLayer(nullptr);
    SetHeapCapacity(kDefaultHeapCapacity);
    InitEngine();
  }
  void TearDown() override {
    CloseAllFileblocks();
    InitEngine();
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::vector<std::uint8_t> Read(const std::string& name) const {
    return zelk::testing::ReadFileU8(Path(name));
  }
  std::string ReadText(const std::string& name) const {
    return zelk::testing::ReadFileBytes(Path(name));
  }
  bool Exists(const std::string& name) const { return access(Path(name).c_str(), F_OK) == 0; }

  zelk::testing::TempDirScope temp_;
  const std::string dir_ = temp_.path();
};

// The bytes of a new ZELK database after its first close.
inline std::vector<std::uint8_t> ExpectedNewDat() {
  // One record long, as the header occupies slot 0. The four 0xFF bytes are -1 as an int32.
  std::vector<std::uint8_t> dat(1071, 0);
  for (int i = 0; i < 4; ++i) dat[i] = 0xFF;
  dat[12] = 0x2F;  // 1071 = 0x042F
  dat[13] = 0x04;
  dat[16] = 5;
  return dat;
}

inline std::vector<std::uint8_t> ExpectedNewIx() {
  std::vector<std::uint8_t> ix(9640, 0);
  // Each offset is the sum of the sizes before it, such as 1804 + 2114 = 3918, and all five add up
  // to 9640. A size is 6 + 62 * (key length + 9): length 20 gives 1804.
  const int offsets[5] = {0, 1804, 3918, 6342, 8146};
  const int sizes[5] = {1804, 2114, 2424, 1804, 1494};
  for (int k = 0; k < 5; ++k) {
    const int o = offsets[k];
    for (int i = 0; i < 4; ++i) ix[o + i] = 0xFF;
    ix[o + 12] = static_cast<std::uint8_t>(sizes[k] & 0xFF);
    ix[o + 13] = static_cast<std::uint8_t>(sizes[k] >> 8);
    ix[o + 20] = 1;
  }
  return ix;
}

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_TESTING_ENGINE_TEST_SUPPORT_H_
