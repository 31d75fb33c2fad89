#ifndef ZELK_IMPORTER_HELP_SCREENS_H_
#define ZELK_IMPORTER_HELP_SCREENS_H_

// The importer's three help screens and its single-key choices.

#include <string>
#include <string_view>

namespace zelk::importer {

// The maker's notice at the right end of the two banner lines.
constexpr std::string_view kMakerNotice = "(c) Quorvel Software";

// Reads one key without echo (con_read_key) and turns a to z into A to Z; every other code
// is returned unchanged, so a key without a character reads as 0 and then as its scan code.
int ReadChoice();

// Clears the screen and writes the lines of a screen one after the other through standard
// output, each with a line break, then `prompt` without one. A line that fills all 80
// columns already moved the cursor to the next row and gets no extra break.
void WriteScreen(const std::string_view* lines, std::size_t count, std::string_view prompt);

// The first line of help screen A: the program banner at the left, the maker's notice
// ending at column 77.
std::string HelpBanner();
// The first line of the completion screen: the banner at the left, the maker's notice
// ending at column 80.
std::string CompletionBanner();

void ShowHelpScreenA();
void ShowHelpScreenB();
void ShowHelpScreenC();

// Runs the help screens from screen A until the user chooses B (begin), then returns.
// Q on any screen releases the page buffers and ends the run with ProgramExit{0}; any other
// key draws the screen again.
void RunHelpScreens();

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_HELP_SCREENS_H_
