// The check's findings as values: what a sink is handed for a damage, before any line is made
// of it (the lines: importer/check_report_test.cc).

#include "fileblock/database_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/file_seam.h"
#include "common/testing/temp_dir.h"
#include "fileblock/byte_order.h"
#include "fileblock/index_format.h"
#include "fileblock/posix_file_layer.h"
#include "fileblock/testing/engine_test_support.h"

namespace zelk::fileblock {
namespace {

class Recorder : public CheckSink {
 public:
  void Found(const Finding& finding) override { findings.push_back(finding); }
  std::vector<Finding> findings;
};

class CheckFindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFileLayer(nullptr);
    SetHeapCapacity(kDefaultHeapCapacity);
    InitEngine();
    InitPagestack(FreeHeap() - 30000);
    Fileblock fb = nullptr;
    CreateFileblock(fb, temp_.Full("DEMO"), kZelkRecordLength, 5, kZelkKeys.data());
    ASSERT_TRUE(EngineOK) << EngineStatus;
    CloseAllFileblocks();
  }
  void TearDown() override {
    CloseAllFileblocks();
    ReleasePagestack();
    InitEngine();
  }
  DatabaseCheck Check() {
    const ExpectedShape shape{kZelkRecordLength, 5, kZelkKeys.data(), nullptr};
    return CheckDatabase(DefaultPosixFileLayer(), temp_.Full("demo"), shape, sink_);
  }

  zelk::testing::TempDirScope temp_{"zelk-findings-"};
  Recorder sink_;
};

TEST_F(CheckFindingsTest, ASoundDatabaseHandsNothingAndTellsWhatItSaw) {
  const DatabaseCheck check = Check();
  EXPECT_TRUE(sink_.findings.empty());
  EXPECT_EQ(check.problem_count, 0u);
  EXPECT_EQ(check.data_file, temp_.Full("DEMO.DAT"));
  EXPECT_EQ(check.index_file, temp_.Full("DEMO.IX"));
  EXPECT_TRUE(check.header_read);
  EXPECT_EQ(check.header.record_length, kZelkRecordLength);
  EXPECT_EQ(check.index, DatabaseCheck::Index::kChecked);
  EXPECT_EQ(check.keys, 5);
}

TEST_F(CheckFindingsTest, AFindingCarriesItsFileItsKeyAndItsNumbers) {
  // The data file 10 bytes too long; key 3's free count made -2. Row 0 holds the keys' header
  // areas one after the other, each a page long: key 3's starts after 1804 + 2114 bytes.
  temp_.Write("DEMO.DAT", temp_.Read("DEMO.DAT") + std::string(10, '\0'));
  std::string ix = temp_.Read("DEMO.IX");
  std::uint8_t count[4];
  PutInt32LE(count, -2);
  ix.replace(1804 + 2114 + kKeyFreeCountOffset, 4, reinterpret_cast<const char*>(count), 4);
  temp_.Write("DEMO.IX", ix);
  const DatabaseCheck check = Check();
  ASSERT_EQ(sink_.findings.size(), 3u);
  const Finding& length = sink_.findings[0];
  EXPECT_EQ(length.file, temp_.Full("DEMO.DAT"));
  EXPECT_EQ(length.key, 0);
  EXPECT_EQ(length.fault, Fault::kFileLength);
  EXPECT_EQ(length.values[0], kZelkRecordLength + 10);
  EXPECT_EQ(length.values[1], 0);  // slots
  EXPECT_EQ(length.values[2], kZelkRecordLength);
  const Finding& negative = sink_.findings[1];
  EXPECT_EQ(negative.file, temp_.Full("DEMO.IX"));
  EXPECT_EQ(negative.key, 3);
  EXPECT_EQ(negative.fault, Fault::kFreeCountNegative);
  EXPECT_EQ(negative.values[0], -2);
  const Finding& chain = sink_.findings[2];
  EXPECT_EQ(chain.key, 3);
  EXPECT_EQ(chain.fault, Fault::kChainCount);
  EXPECT_EQ(chain.values[0], 0);  // members held
  EXPECT_EQ(chain.values[1], -2);
  EXPECT_EQ(check.problem_count, 3u);
}

// The check over the files in memory, through the engine's POSIX layer with the fault injector
// above it: what it finds, and how a file that cannot be opened or read ends it.
class CheckThroughLayerTest : public FileblockTest {
 protected:
  void SetUp() override {
    FileblockTest::SetUp();
    CreateDb("DEMO");
    Open();
    Add(0);  // a record's first four bytes are its link word: 0 in a used slot
    Add(0);
    Close();
    ASSERT_TRUE(EngineOK) << EngineStatus;
    faulty_.Clear();
  }
  DatabaseCheck Check() {
    const ExpectedShape shape{kZelkRecordLength, 5, kZelkKeys.data(), nullptr};
    return CheckDatabase(faulty_, "demo", shape, sink_);
  }
  Recorder sink_;
};

TEST_F(CheckThroughLayerTest, ReadsTheFilesInMemoryForReadingOnly) {
  // Read-only files are checked: the check opens them for reading.
  ASSERT_TRUE(SetFileMode("DEMO.DAT", 0444));
  ASSERT_TRUE(SetFileMode("DEMO.IX", 0444));
  DatabaseCheck check = Check();
  EXPECT_TRUE(sink_.findings.empty());
  EXPECT_EQ(check.failure.error, 0);
  EXPECT_EQ(check.data_file, "DEMO.DAT") << "found as the engine finds it";
  EXPECT_EQ(check.header.slot_count, 2);
  EXPECT_EQ(check.index, DatabaseCheck::Index::kChecked);
  EXPECT_EQ(faulty_.calls(FileCall::kOpen), 2);
  EXPECT_EQ(faulty_.calls(FileCall::kLock), 1) << "the data file's shared lock";
  EXPECT_EQ(mem_.OpenDescriptors(), 0) << "the check closes what it opened";

  SetInt32("DEMO.DAT", 4, -1);  // the free count
  check = Check();
  ASSERT_FALSE(sink_.findings.empty());
  EXPECT_EQ(sink_.findings[0].fault, Fault::kFreeCountNegative);

  // A writer at work: the check reports that alone.
  sink_.findings.clear();
  ASSERT_TRUE(SetFileMode("DEMO.DAT", 0644));
  ASSERT_TRUE(SetFileMode("DEMO.IX", 0644));
  SetInt32("DEMO.DAT", 4, 0);
  Open();
  ASSERT_TRUE(EngineOK) << EngineStatus;
  check = Check();
  EXPECT_TRUE(check.in_use);
  ASSERT_EQ(sink_.findings.size(), 1u);
  EXPECT_EQ(sink_.findings[0].fault, Fault::kInUse);
  Close();
}

TEST_F(CheckThroughLayerTest, AFileThatCannotBeOpenedOrReadEndsTheCheckWithItsFailure) {
  using Step = DatabaseCheck::Failure::Step;
  const struct {
    FileCall call;
    int nth;
    Step step;
    const char* file;
  } cases[] = {
      {FileCall::kOpen, 1, Step::kOpening, "DEMO.DAT"},
      {FileCall::kRead, 1, Step::kReading, "DEMO.DAT"},
      {FileCall::kOpen, 2, Step::kOpening, "DEMO.IX"},
      {FileCall::kRead, 2, Step::kReading, "DEMO.IX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    faulty_.Clear();
    faulty_.FailCall(c.call, c.nth, EIO);
    const DatabaseCheck check = Check();
    EXPECT_EQ(check.failure.error, EIO);
    EXPECT_EQ(check.failure.step, c.step);
    EXPECT_EQ(check.failure.file, c.file);
    EXPECT_EQ(mem_.OpenDescriptors(), 0);
  }
  faulty_.Clear();
  EXPECT_EQ(Check().failure.error, 0);

  // A directory at the data file's name cannot be opened as a file.
  mem_.RemoveFile("DEMO.DAT");
  mem_.AddDirectory("DEMO.DAT");
  const DatabaseCheck check = Check();
  EXPECT_EQ(check.failure.error, EISDIR);
  EXPECT_EQ(check.failure.step, Step::kOpening);
}

}  // namespace
}  // namespace zelk::fileblock
