// The alarm and the severe-error report.

#include "importer/severe_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console.h"
#include "fileblock/engine.h"
#include "importer/testing/importer_fixture.h"

namespace zelk::importer {
namespace {

class SevereErrorTest : public ImporterTest {
 protected:
  // Turns the exception into a plain return value, so that a test can check the exit code and then
  // go on to read the screen.
  int Report(std::string_view activity, std::int16_t status) {
    try {
      ReportSevereError(activity, status);
    } catch (const ProgramExit& e) {
      return e.code;
    }
    ADD_FAILURE() << "ReportSevereError returned";
    return -1;
  }
  // Both ends are included; rows count from 1.
  std::vector<std::string> Lines(int first, int last) {
    std::vector<std::string> out;
    for (int row = first; row <= last; ++row) out.push_back(Line(row));
    return out;
  }
};

// The second line stands here without its trailing blank because Line drops blanks at the end of a
// row; the test below checks that blank through Row.
const std::vector<std::string> kAdvice = {
    "Below we offer a suggestion on the nature of the problem. The problem",
    "may be caused by ZELK or it may be the result of hardware/software",
    "interactions on your machine.   In any case, have the above number handy",
    "if you need to contact Quorvel Software.",
};

TEST_F(SevereErrorTest, RowsWithAnActivity) {
  // Old text and a hidden cursor are set up first, to show that the report removes the one and
  // restores the other.
  con_write_line("something on the screen before");
  con_cursor_hidden();
  EXPECT_EQ(Report("Trying to create database.", 9900), 1);
  std::vector<std::string> expected = {
      "", "ZELK terminated.",   "", "Severe error encountered during operation.",
      "", "Error Number: 9900", ""};
  expected.insert(expected.end(), kAdvice.begin(), kAdvice.end());
  const std::vector<std::string> rest = {"", "Occurred while: Trying to create database.",
                                         "", "Likely cause:",
                                         "", "Invalid path name",
                                         "", ""};
  expected.insert(expected.end(), rest.begin(), rest.end());
  // Seven rows, the four of advice and eight more make 19. The report writes 18 lines, so row 19
  // checks that nothing follows them.
  EXPECT_EQ(Lines(1, 19), expected);
  // The trailing blanks of the quoted lines are written too.
  EXPECT_EQ(Row(9).substr(0, 67),
            "may be caused by ZELK or it may be the result of hardware/software ");
  EXPECT_EQ(Row(15).substr(0, 14), "Likely cause: ");
  EXPECT_EQ(con_cursor_shape(), platform::CursorShape::kNormal);
}

TEST_F(SevereErrorTest, WithoutActivityTheOccurredLineIsLeftOut) {
  EXPECT_EQ(Report("", 10075), 1);
  EXPECT_EQ(Line(12), "");
  // Rows 12 and 13 are the blanks before and after the missing line, which brings "Likely cause:"
  // to row 14 instead of 15.
  EXPECT_EQ(Line(13), "");
  EXPECT_EQ(Line(14), "Likely cause:");
  EXPECT_EQ(Line(16), "File write error");
  // Rows start at 1, so 0 means that no row was found.
  EXPECT_EQ(RowStartingWith("Occurred while:"), 0);
}

TEST_F(SevereErrorTest, NegativeAndUnknownNumbers) {
  EXPECT_EQ(Report("x", -5), 1);
  EXPECT_EQ(Line(6), "Error Number: -5");
  // An activity is given, so the cause has its usual row, 17; the line is written even when it is
  // empty.
  EXPECT_EQ(Line(17), "");  // no text for that number
}

TEST_F(SevereErrorTest, ReleasesThePageBuffers) {
  fileblock::InitPagestack(fileblock::FreeHeap() - 30000);
  ASSERT_TRUE(fileblock::EngineOK);
  // Read while the buffers are held, so the difference below is exactly what the report gives
  // back.
  const std::int32_t free_with_buffers = fileblock::FreeHeap();
  Report("x", 9900);
  // Twelve buffers of 2451 bytes are 29412, which fits in the 30000 set aside above; a thirteenth
  // would need 31863.
  EXPECT_EQ(fileblock::FreeHeap(), free_with_buffers + 12 * 2451);
}

TEST_F(SevereErrorTest, AlarmIsSevenShortTonesThenSilence) {
  SoundAlarm();
  EXPECT_EQ(term().beeps(), 1);  // the terminal has one bell for the whole alarm
  // Seven tones of 3 ms each on the test's clock.
  EXPECT_EQ(scope_.clock().now, 21);
  SoundAlarm();
  EXPECT_EQ(term().beeps(), 2);  // silenced in between, so the next alarm rings again
}

}  // namespace
}  // namespace zelk::importer
