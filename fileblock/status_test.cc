/*
 * Checks the status text lookup and the life of the engine-wide outcome: published by Fail,
 * cleared by ResetStatus, and settled by EngineCall. The outcome lives in globals that outlast
 * each test, so the tests that read it first put it into a known state.
 */
#include "fileblock/status.h"

#include <gtest/gtest.h>

#include "fileblock/engine.h"

namespace zelk::fileblock {
namespace {

// Ranges are probed at both ends and just outside: 10001 and 10005 share a text, while 10000 has
// its own and 10006 has none.
TEST(StatusText, SingleCodesSharedTextsAndRanges) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, ""},
      {9899, ""},
      {9900, "Invalid path name"},
      {9903, "File not found"},
      {9908, "Invalid file access mode"},
      {9909, ""},
      {10000, "Pagestack is smaller than MaxHeight"},
      {10001, "Serious I/O error occurred in save mode"},
      {10003, "Serious I/O error occurred in save mode"},
      {10005, "Serious I/O error occurred in save mode"},
      {10006, ""},
      {10011, "Specified FileBlock already opened"},
      {10030, "Insufficient memory for Fileblock descriptor"},
      {10040, "Insufficient memory for Fileblock descriptor"},
      {10055, "Key length too long"},
      {10125, "Key length too long"},
      {10090, "Insufficient memory to allocate Fileblock"},
      {10100, "Insufficient memory to allocate Fileblock"},
      {10356, "Insufficient memory to allocate Fileblock"},
      {10140, "Unexpected DOS error, probably a lock violation"},
      {10164, ""},
      {10165, "Invalid key number"},
      {10170, "Invalid key number"},
      {10179, "Invalid key number"},
      {10180, "Attempt to repair Fileblock failed"},
      {10358, ""},
      {10359, "A lock prevents the operation"},
      {10374, "A lock prevents the operation"},
      {10375, "Fileblock must be locked"},
      {10389, "A lock prevents the operation"},
      {10393, "Invalid key number"},
      {10399, ""},
      {10430, "Data file or header corrupt"},
      {10431, ""},
      {10439, ""},
      {10440, "Data file full (2 GB)"},
      {10441, ""},
      {-1, ""},
      {32767, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusText(c.code), c.text) << c.code;
}

TEST(StatusText, EveryCodeTheEngineProducesHasText) {
  // A hand-kept copy of the nonzero StatusCode values. Nothing ties the two lists together, so a
  // new code has to be added here to be checked.
  const int produced[] = {9900,  9901,  9903,  9904,  9908,  10000, 10010, 10011, 10020,
                          10030, 10040, 10050, 10055, 10060, 10070, 10075, 10080, 10090,
                          10100, 10110, 10120, 10130, 10140, 10160, 10180, 10430, 10440};
  for (int code : produced) EXPECT_FALSE(StatusText(code).empty()) << code;
}

TEST(EngineStatus, FailPublishesAndResetClears) {
  ResetStatus();
  const Status s = Fail(kFileReadError);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.code(), 10070);
  EXPECT_FALSE(EngineOK);
  EXPECT_EQ(EngineStatus, 10070);
  // Fail does not set this flag, so it is raised by hand; otherwise the last check would pass
  // without ResetStatus doing anything.
  DriveNotReady = true;
  ResetStatus();
  EXPECT_TRUE(EngineOK);
  EXPECT_EQ(EngineStatus, 0);
  EXPECT_FALSE(DriveNotReady);
}

TEST(EngineStatus, AnOperationPublishesItsOutcomeOnceOnTheWayOut) {
  // A failure left from before is cleared when the operation starts.
  (void)Fail(kFileReadError);
  // Together with the failure above, this gives the constructor something to clear in all three
  // globals.
  DriveNotReady = true;
  {
    // The braces matter: the outcome is published when call is destroyed at the closing brace, so
    // the checks after the block see it.
    EngineCall call;
    EXPECT_TRUE(EngineOK);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_FALSE(DriveNotReady);
    call.Finish(Status(kRepairFailed));
    // A clean-up step after the failure fails as well; the outcome is still the first.
    (void)Fail(kUnexpectedDosError);
  }
  EXPECT_FALSE(EngineOK);
  EXPECT_EQ(EngineStatus, kRepairFailed);
  {
    // The Fail below sets EngineOK to false once more, so the true seen after the block can come
    // only from the destructor.
    EngineCall call;
    (void)Fail(kFileNotFound);  // a step whose failure the operation expects and takes
  }
  EXPECT_TRUE(EngineOK) << "no Finish: the operation succeeded";
  EXPECT_EQ(EngineStatus, 0);
}

}  // namespace
}  // namespace zelk::fileblock
