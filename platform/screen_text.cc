/*
 * Turns a screen into trimmed text in two passes: each row is cut after its last visible
 * character, then the rows are joined up to the last used one.
 */
#include "platform/screen_text.h"

#include <vector>

#include "platform/cp437.h"

namespace zelk::platform {

std::string ScreenAsText(const Screen& screen, bool unicode) {
  std::vector<std::string> rows;
  int last_used = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    int last_col = 0;
    for (int col = 1; col <= Screen::kCols; ++col) {
      std::uint8_t ch = screen.Get(col, row).ch;
      // Codes 0 and 0xFF look blank, so they are trimmed at the end but still converted inside a
      // line.
      if (ch != ' ' && ch != 0 && ch != 0xFF) last_col = col;
    }
    std::string line;
    for (int col = 1; col <= last_col; ++col) {
      std::uint8_t ch = screen.Get(col, row).ch;
      if (unicode) {
        AppendUtf8(kCp437ToUnicode[ch], line);
      } else {
        line.push_back(Cp437AsciiStandIn(ch));
      }
    }
    if (last_col > 0) last_used = row;
    rows.push_back(std::move(line));
  }
  std::string out;
  for (int row = 0; row < last_used; ++row) {
    out += rows[row];
    out += '\n';
  }
  return out;
}

}  // namespace zelk::platform
