/*
 * Draws the importer's three help screens and lets the user step through them with single keys.
 * The text sits in fixed tables; only the banner and rule of screen A are built at run time. Each
 * screen goes through WriteScreen, which leaves the cursor behind a prompt, and RunHelpScreens
 * then reads one key and decides what follows. Movement is forward only, from A to B to C. The
 * loop ends either by returning, so that the import can go on, or by a ProgramExit exception.
 */
#include "importer/help_screens.h"

#include <array>

#include "common/console.h"
#include "common/cp437_case.h"
#include "common/program_exit.h"
#include "fileblock/engine.h"

namespace zelk::importer {
namespace {

constexpr int kScreenWidth = 80;
constexpr std::string_view kProgramBanner = "ZELKLOAD 1.0 (a ZELK utility)";
constexpr std::string_view kCompletionTitle = "ZELKLOAD :: a ZELK Utility";

// Banner text at the left, the notice ending at column `last_col`.
std::string BannerLine(std::string_view left, int last_col) {
  std::string line(left);
  // With the 20-character notice, column 77 gives 57, so the 29-character program banner gets 28
  // blanks; column 80 gives 60, and the 26-character title gets 34. The subtraction is unsigned,
  // so `last_col` must be at least the length of the notice.
  std::size_t notice_start = static_cast<std::size_t>(last_col) - kMakerNotice.size();
  // A longer left text is not cut: the notice follows it directly and ends past `last_col`.
  if (line.size() < notice_start) line.resize(notice_start, ' ');
  line += kMakerNotice;
  return line;
}

// The 77 horizontal box-drawing characters under the banner of screen A.
const std::string& RuleLine() {
  // Static, because ShowHelpScreenA keeps a string_view of it after this call has returned.
  static const std::string rule(77, static_cast<char>(0xC4));
  return rule;
}

// These 22 lines follow the banner and the rule, 24 in all, so the prompt lands on row 25. Another
// line would push the banner off the top.
constexpr std::array<std::string_view, 22> kScreenATail = {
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
};

// The sample follows the rules of LoadImportText: four label characters, then the text, and a
// record is stored at the separator after its fields. If a file began with the first ** here, that
// line would be dropped unexamined and the record stored at the second.
constexpr std::array<std::string_view, 23> kScreenB = {
    "Note that labels are flush with left margin, consist of 2 characters and a",
    "colon, and records are separated by **'s. ZELK extracts field text beginning",
    "with the 5th position on each line. Text longer than the field is truncated.",
    "IMPORTANT! Make a backup copy of your database file before using ZELKLOAD.",
    "",
    "**",
    "A1: Marlow, Edith J.",
    "T1: Indexing the small library: a practical guide",
    "PB: Harbour Press, Halifax, 1991. 212 p.",
    "SU: Library science",
    "DE: indexing; cataloguing; small libraries",
    "N1: A step-by-step manual for volunteers who keep the catalogue of a small",
    "N2: public or school library. Covers subject headings, cross-references,",
    "N3: card and computer catalogues, and the weeding of old entries. Each",
    "N4: chapter ends with exercises and a short list of further reading.",
    "**",
    "",
    "If you do not have text for a given label (e.g., in this sample there is no",
    "A2:,T2:,T3: CL: N5: or N6:), ZELK leaves that field blank in the record.",
    "",
    "Press M for a bit more information about ZELKLOAD",
    "Press B to begin processing your input file.",
    "Press Q to QUIT to DOS",
};

constexpr std::array<std::string_view, 24> kScreenC = {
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
};

[[noreturn]] void QuitFromHelp() {
  // Must come before the throw, since nothing after it in this function runs.
  fileblock::ReleasePagestack();
  throw ProgramExit{0};
}

}  // namespace

int ReadChoice() { return UpperAscii(con_read_key()); }

void WriteScreen(const std::string_view* lines, std::size_t count, std::string_view prompt) {
  con_clear();
  for (std::size_t i = 0; i < count; ++i) {
    // A line break after a full row would leave an empty row below it and move the rest of the
    // screen down by one.
    if (lines[i].size() == kScreenWidth) {
      con_write(lines[i]);
    } else {
      con_write_line(lines[i]);
    }
  }
  con_write(prompt);
}

std::string HelpBanner() { return BannerLine(kProgramBanner, 77); }
std::string CompletionBanner() { return BannerLine(kCompletionTitle, kScreenWidth); }

void ShowHelpScreenA() {
  // Needs a name of its own: `lines` holds only views, and a view of the temporary returned by
  // HelpBanner would dangle before WriteScreen reads it.
  const std::string banner = HelpBanner();
  std::array<std::string_view, 2 + kScreenATail.size()> lines{};
  lines[0] = banner;
  lines[1] = RuleLine();
  for (std::size_t i = 0; i < kScreenATail.size(); ++i) lines[2 + i] = kScreenATail[i];
  WriteScreen(lines.data(), lines.size(), "Your choice (V B or Q)? ");
}

void ShowHelpScreenB() {
  WriteScreen(kScreenB.data(), kScreenB.size(), "Your choice (B M or Q)? ");
}

void ShowHelpScreenC() { WriteScreen(kScreenC.data(), kScreenC.size(), "Your choice (Q or B)? "); }

void RunHelpScreens() {
  // On every screen B begins the load and Q quits; V on the first and M on the second show
  // the next one; any other key shows the same screen again.
  struct HelpScreen {
    void (*show)();
    int next_key;  // 0 on the last screen
  };
  constexpr HelpScreen kScreens[] = {
      {ShowHelpScreenA, 'V'}, {ShowHelpScreenB, 'M'}, {ShowHelpScreenC, 0}};
  std::size_t screen = 0;
  for (;;) {
    kScreens[screen].show();
    const int choice = ReadChoice();
    // Returns without releasing the page buffers, unlike Q.
    if (choice == 'B') return;
    if (choice == 'Q') QuitFromHelp();
    // The test for 0 keeps the index inside the table. An arrow key first reads as 0, which equals
    // `next_key` on the last screen; without the test, `screen` would become 3, one past the end.
    if (kScreens[screen].next_key != 0 && choice == kScreens[screen].next_key) ++screen;
  }
}

}  // namespace zelk::importer
