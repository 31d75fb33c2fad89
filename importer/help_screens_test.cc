// The three help screens, line by line, and the single-key choices between them.

#include "importer/help_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console.h"
#include "fileblock/heap_model.h"
#include "importer/testing/importer_fixture.h"
#include "platform/terminal.h"

namespace zelk::importer {
namespace {

// Spelled out in full instead of being built from the program's own tables, so a change of text
// there has to be repeated here. The banner adds up to 29 + 28 + 20 = 77 columns, and the prompt
// is the 25th entry, for row 25.
const std::vector<std::string> kScreenA = {
    // The banner, and the maker's notice ending at column 77.
    "ZELKLOAD 1.0 (a ZELK utility)" + std::string(28, ' ') + "(c) Quorvel Software",
    std::string(77, '\xC4'),
    "                      FOR USE ZELK RELEASE 5.40 or later",
    "",
    "The primary function of this utility is to read back into ZELK, a file of ZELK",
    "records produced under ZELK's Export (ZEX format) function. It can also be ",
    "used to add records to your database without using the keyboard--for example, a",
    "ASCII file downloaded from another source (e.g., CD-ROM, online service, etc.)",
    "can be edited (add labels) and then read into ZELK. ZELKLOAD also enables the",
    "transfer of records between ZELK databases.",
    "",
    "Each record in the text file MUST BE SEPARATED WITH **'s and the following ",
    "labels must be used:",
    "",
    "A1: [Author/1st line]    A2:  [Author/2nd line]",
    "T1: [Title/1st line]     T2:  [Title/2nd line]   T3: [Title/3rd line]",
    "PB: [Publisher]          CL:  [Classification]   SU: [Subject]",
    "DE: [Descriptor/Keyword] ",
    "N1: N2: N3: N4: N5: N6:  [Notes/line 1 to 6]",
    "",
    "Press V to view an excerpt from a properly formatted input file",
    "Press B to begin processing your input file.",
    "Press Q to Quit to DOS",
    "",
    "Your choice (V B or Q)? ",
};

// Rows 1 to 6 of screen B. The sample record on rows 7 to 15 is left out of both lists, so its
// wording can change without touching them, but its number of lines cannot.
const std::vector<std::string> kScreenBHead = {
    "Note that labels are flush with left margin, consist of 2 characters and a",
    "colon, and records are separated by **'s. ZELK extracts field text beginning",
    "with the 5th position on each line. Text longer than the field is truncated.",
    "IMPORTANT! Make a backup copy of your database file before using ZELKLOAD.",
    "",
    "**",
};
// Rows 16 to 24, from the separator that closes the sample to the prompt.
const std::vector<std::string> kScreenBTail = {
    "**",
    "",
    "If you do not have text for a given label (e.g., in this sample there is no",
    "A2:,T2:,T3: CL: N5: or N6:), ZELK leaves that field blank in the record.",
    "",
    "Press M for a bit more information about ZELKLOAD",
    "Press B to begin processing your input file.",
    "Press Q to QUIT to DOS",
    "Your choice (B M or Q)? ",
};

const std::vector<std::string> kScreenC = {
    "                           == Final pointers ==",
    "",
    "ZELKLOAD will write directly to your database file...so a bit of caution is",
    "in order--particularly if you have a large input file to process.  If the",
    "conversion is not successful, you will have many records to delete from ZELK",
    "and you will have to do it one by one.",
    "",
    "For complete safety, we recommend the following procedure. It takes a",
    "few more steps but you will be assured that everything works before you",
    "add to your existing file (example below assumes you're using DEMO.DAT):",
    "",
    "a. Don't give ZELKLOAD the name of an existing database, instead give the",
    "   program a non-existing filename...it will create a new, empty database.",
    "b. Read your input file into this new (empty) file. After ZELKLOAD finishes,",
    "   activate ZELKNDX. Give that program the name of your new file--this will",
    "   build your indexes. ZELK will not use the file if the index is invalid or",
    "   missing when the database is selected then activated.",
    "c. Activate ZELK, select your new file, and look at the database via the LIST ",
    "   function. If the new records are O.K., that's it. You can use DOS to",
    "   rename the *.DAT and *.IX file (filenames MUST match) if you wish.",
    "",
    " Press Q to Quit to DOS",
    " Press B to Begin processing your input file.",
    "",
    "Your choice (Q or B)? ",
};

// `line` must not exceed 80 characters: the subtraction is unsigned and would wrap to a huge
// count. Blanks at the end of an expected line vanish in the padding, so these comparisons do not
// check them.
std::string Padded(const std::string& line) { return line + std::string(80 - line.size(), ' '); }

class HelpScreensTest : public ImporterTest {
 protected:
  // Rows count from 1. Comparing the padded line also catches characters left over to the right of
  // a short one, and EXPECT_EQ lets the loop go on to report each row that differs.
  void ExpectRows(const std::vector<std::string>& lines, int first_row) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(Row(first_row + static_cast<int>(i)), Padded(lines[i])) << "row " << first_row + i;
    }
  }
  // Runs the program until it waits for the database name; returns the prompt's row or 0.
  int DatabasePromptRow() {
    // Searches the screen as it stands, so RunProgram has to come first.
    return RowStartingWith("Database (up to 8 characters, .DAT extension assumed): ");
  }
};

TEST_F(HelpScreensTest, ScreenAFillsAllRowsWithThePromptLast) {
  ShowHelpScreenA();
  ExpectRows(kScreenA, 1);
  // 24 line breaks bring the cursor to row 25, and the 24-character prompt then moves it to column
  // 25.
  EXPECT_EQ(con_where_y(), 25);
  EXPECT_EQ(con_where_x(), 25);  // the cursor waits after the prompt
}

TEST_F(HelpScreensTest, ScreenBShowsASampleRecordAndEndsOnRow24) {
  ShowHelpScreenB();
  ExpectRows(kScreenBHead, 1);
  ExpectRows(kScreenBTail, 16);
  // Screen B has one line fewer than the other two, so its prompt is on row 24 and the last row
  // stays empty.
  EXPECT_EQ(Line(25), "");
  EXPECT_EQ(con_where_y(), 24);
  // The nine sample lines carry these labels, in this order, and the N lines go on one text.
  const char* labels[9] = {"A1: ", "T1: ", "PB: ", "SU: ", "DE: ", "N1: ", "N2: ", "N3: ", "N4: "};
  // Runs from row 7 to row 15, the row just before the tail checked above.
  for (int i = 0; i < 9; ++i) {
    const std::string row = Line(7 + i);
    EXPECT_EQ(row.substr(0, 4), labels[i]) << "row " << 7 + i;
    // More than 8 characters means the four of the label and at least five of text.
    EXPECT_GT(row.size(), 8u) << "row " << 7 + i << " needs example text";
  }
}

TEST_F(HelpScreensTest, ScreenCFillsAllRowsWithThePromptLast) {
  ShowHelpScreenC();
  ExpectRows(kScreenC, 1);
  EXPECT_EQ(con_where_y(), 25);
}

TEST_F(HelpScreensTest, CompletionBannerEndsAtTheRightEdge) {
  const std::string banner = CompletionBanner();
  // ASSERT, not EXPECT, because the `substr` calls below throw if the banner is shorter than their
  // start position, which is 60 for the notice.
  ASSERT_EQ(banner.size(), 80u);
  EXPECT_EQ(banner.substr(0, 26), "ZELKLOAD :: a ZELK Utility");
  EXPECT_EQ(banner.substr(80 - kMakerNotice.size()), kMakerNotice);
}

// Each case is a complete program run. The exit code is 0 whether the user begins or quits, so the
// cases are told apart by what is left on the screen.
TEST_F(HelpScreensTest, ChoicesLeadThroughTheScreens) {
  using platform::keys::kPgDn;
  using platform::keys::kRight;
  const struct {
    const char* what;
    std::vector<int> keys;
    bool begins;           // reaches the database prompt (else quits with 0)
    // Null where `begins` is true; only the quitting branch turns it into a string.
    const char* last_top;  // the first row of the last help screen drawn
  } cases[] = {
      {"B on A begins", {'B'}, true, nullptr},
      {"b on A begins", {'b'}, true, nullptr},
      {"V then B", {'V', 'B'}, true, nullptr},
      {"v, m, b", {'v', 'm', 'b'}, true, nullptr},
      {"Q on A", {'Q'}, false, "ZELKLOAD 1.0"},
      {"q on A", {'q'}, false, "ZELKLOAD 1.0"},
      {"Q on B", {'V', 'Q'}, false, "Note that labels"},
      {"q on C", {'V', 'M', 'q'}, false, "                           == Final"},
      {"other keys redraw A", {'x', '\r', 27, 'Q'}, false, "ZELKLOAD 1.0"},
      {"other keys redraw C", {'V', 'M', 'V', 'M', 'Q'}, false, "                           =="},
      // A key without a character reads as 0 (redraw) and then as its scan code.
      {"Right arrow acts as M on B", {'V', kRight, 'Q'}, false, "                           =="},
      {"PgDn acts as Q on B", {'V', kPgDn}, false, "Note that labels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework calls SetUp once for the whole test, so each case renews the fixture by hand
    // to start without the screen, keys and files of the one before. The framework's own TearDown
    // then closes the last case.
    TearDown();
    SetUp();
    // One pushed arrow key gives two reads. Right arrow on screen B reads as 0, which redraws B,
    // and then as 77, the code of M, which leads to C.
    for (int key : c.keys) term().PushKey(key);
    if (c.begins) term().PushKey('\r');  // an empty database name then ends the run
    const int code = RunProgram();
    EXPECT_EQ(code, 0);
    if (c.begins) {
      EXPECT_NE(DatabasePromptRow(), 0);
      EXPECT_NE(RowStartingWith("Halting..."), 0);
    } else {
      // Quitting has to happen before the database name is asked for.
      EXPECT_EQ(DatabasePromptRow(), 0);
      // Compares only as many characters as `last_top` has; the help screen is still displayed
      // after the run.
      EXPECT_EQ(Row(1).substr(0, std::string(c.last_top).size()), c.last_top);
    }
    // A key left over would mean that the loop ended earlier than the case expects.
    EXPECT_EQ(term().pending_input(), 0u) << "keys left unread";
    // No case gives a database name, so no run may create a file.
    EXPECT_TRUE(DatabaseFiles().empty());
    // Every way out after the memory check gives the page buffers back first.
    EXPECT_EQ(fileblock::HeapUsed(), 0);
  }
}

}  // namespace
}  // namespace zelk::importer
