// The status values of one conversion session: every failed file call comes back as its errno
// and place, with an existing ZEX file left byte for byte and no temporary left beside it; a
// break still ends the run by exception.

#include "converter/conversion_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/testing/failing_reads.h"
#include "common/testing/temp_dir.h"
#include "converter/conversion_state.h"

namespace zelk::converter {
namespace {

namespace fs = std::filesystem;

// One record of five lines, the closing blank one included, and 67 bytes; the expected line count
// below rests on that five.
constexpr const char* kRecord =
    "PMID- 1\r\nTI  - A title\r\nAU  - Smith A\r\nSO  - J Test 1990;1:1-2.\r\n\r\n";
// With 67 bytes a record the download is 2000 * 67 = 134000 bytes.
constexpr int kRecords = 2000;  // more than one read buffer of download, and of ZEX text
constexpr const char* kOldZex = "the ZEX file of an earlier run\r\n";

using testing::ReadFailingAfterTheLimit;
ssize_t WriteFailingWithEio(int, const void*, std::size_t) {
  errno = EIO;
  return -1;
}
// Sets no errno: the ENOSPC that the full disk case expects has to come from the code that sees a
// write take 0 bytes.
ssize_t WriteNothing(int, const void*, std::size_t) { return 0; }  // a full disk

// A progress sink that ends the run as a break does, at the first count.
class BreakingProgress : public ProgressSink {
 public:
  // StatusOf catches RuntimeError alone, so this exception passes through Convert to the caller.
  void ShowLineCount(std::int32_t) override { throw ProgramExit{255}; }
};

class ConversionSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string download;
    for (int i = 0; i < kRecords; ++i) download += kRecord;
    temp_.Write("in.txt", download);
    temp_.Write("OUT.ZEX", kOldZex);
  }
  // Sorted because directory_iterator gives no fixed order; capitals sort first, hence OUT.ZEX
  // before in.txt in the expected lists.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_.path()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The download and the old ZEX file, untouched, and nothing else.
  void ExpectOldZexAlone() const {
    EXPECT_EQ(temp_.Read("OUT.ZEX"), kOldZex);
    // The temporary is made in this same folder, so one left behind would show up as an extra
    // name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.ZEX", "in.txt"}));
  }
  testing::TempDirScope temp_;
};

TEST_F(ConversionSessionTest, EachFailureIsAStatusWithItsErrnoAndPlace) {
  struct Case {
    const char* name;
    std::string download;  // in the temporary folder
    std::string output;
    ssize_t (*read)(int, void*, std::size_t);
    ssize_t (*write)(int, const void*, std::size_t);
    // Tells which step has to report the failure: Open when true, otherwise Convert after an Open
    // that succeeded.
    bool fails_at_open;
    int error;
    std::string place;
  };
  const std::string dir = temp_.path();
  const auto posix = PosixFileOps();
  // The places name OUT.ZEX even where the failing call works on the temporary, since Begin hands
  // the output's name to CreateNew for its errors. With the missing folder, listing the leftovers
  // fails quietly and the create then reports ENOENT.
  const std::vector<Case> cases = {
      {"missing download", "missing.txt", "OUT.ZEX", posix.read, posix.write, true, ENOENT,
       "opening " + dir + "/missing.txt"},
      {"a folder as the download", ".", "OUT.ZEX", posix.read, posix.write, true, EISDIR,
       "opening " + dir + "/."},
      {"ZEX file in a missing folder", "in.txt", "no/OUT.ZEX", posix.read, posix.write, true,
       ENOENT, "creating " + dir + "/no/OUT.ZEX"},
      {"write failure", "in.txt", "OUT.ZEX", posix.read, WriteFailingWithEio, false, EIO,
       "writing " + dir + "/OUT.ZEX"},
      {"full disk", "in.txt", "OUT.ZEX", posix.read, WriteNothing, false, ENOSPC,
       "writing " + dir + "/OUT.ZEX"},
      {"read failure in the middle", "in.txt", "OUT.ZEX", ReadFailingAfterTheLimit, posix.write,
       false, EIO, "reading " + dir + "/in.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // About half of the 134000 bytes, so that ZEX text is already under way when the read fails.
    // It is a global, hence set again for each case.
    testing::g_readable_bytes = 70000;
    FileOps ops = posix;
    ops.read = c.read;
    ops.write = c.write;
    // Lives until the end of the case, so the folder is checked before the state's destructors
    // could remove a temporary.
    ConversionState state;
    ConversionSession session(state);
    ConversionStatus status;
    {
      // The replaced calls cover Open and Convert only; the close and the checks that follow are
      // outside this scope.
      ScopedFileOps faulty(ops);
      status = session.Open(dir + "/" + c.download, dir + "/" + c.output);
      EXPECT_EQ(status.ok(), !c.fails_at_open);
      if (status.ok()) {
        NoProgress none;
        status = session.Convert("MEDLINE", "", none);
      }
    }
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.error, c.error);
    EXPECT_EQ(status.place, c.place);
    // When Begin throws, the download is already open and Open leaves it so; only Convert's guard
    // closes it on failure. In the missing folder case this is what closes it.
    state.input.Close();
    ExpectOldZexAlone();
    try {
      EndRunOnFailure(status);
      FAIL() << "the run goes on";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, c.error);
      EXPECT_EQ(e.code, c.error);
      EXPECT_EQ(e.place, c.place);
    }
  }
}

TEST_F(ConversionSessionTest, ASuccessGivesTheCountsAndPutsTheZexInPlace) {
  ConversionState state;
  ConversionSession session(state);
  const ConversionStatus opened = session.Open(temp_.Full("in.txt"), temp_.Full("OUT.ZEX"));
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.place, "");
  NoProgress none;
  const ConversionStatus converted = session.Convert("MEDLINE", "Cardiology", none);
  ASSERT_TRUE(converted.ok()) << converted.place;
  EXPECT_EQ(converted.result.records_written, static_cast<std::uint32_t>(kRecords));
  // Blank lines count too: 2000 * 5 = 10000.
  EXPECT_EQ(converted.result.line_count, kRecords * 5);
  EndRunOnFailure(converted);  // nothing happens
  EXPECT_NE(temp_.Read("OUT.ZEX"), kOldZex);
  EXPECT_NE(temp_.Read("OUT.ZEX").find("Cardiology"), std::string::npos);
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.ZEX", "in.txt"}));
}

TEST_F(ConversionSessionTest, ABreakStillEndsTheRunAndKeepsTheOldZex) {
  ConversionState state;
  ConversionSession session(state);
  ASSERT_TRUE(session.Open(temp_.Full("in.txt"), temp_.Full("OUT.ZEX")).ok());
  BreakingProgress breaking;
  try {
    session.Convert("MEDLINE", "", breaking);
    FAIL() << "the run goes on";
  } catch (const RuntimeError&) {
    FAIL() << "a break came back as a run-time error";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  // The guard in RunReplacingConversion has removed the temporary during unwinding, while `state`
  // is still alive here.
  ExpectOldZexAlone();
}

}  // namespace
}  // namespace zelk::converter
