// Standard-input line input with the DOS editing keys.

#include "common/console_state.h"
#include "platform/key_codes.h"

namespace zelk {

using console_internal::g_console;
using console_internal::ScreenTouched;
namespace keys = platform::keys;

namespace {

constexpr std::size_t kMaxLine = 126;

void TypeChar(std::string& line, char c) {
  line.push_back(c);
  con_write(std::string_view(&c, 1));
}

// Takes back the last character: the cursor goes back one cell (to the end of the row above
// when the echo had wrapped) and the cell becomes blank.
void EraseChar(std::string& line) {
  line.pop_back();
  auto& s = g_console;
  auto& screen = s.screen;
  const ConArea& a = s.area;
  if (screen.cursor_col > a.x1) {
    --screen.cursor_col;
  } else if (screen.cursor_row > a.y1) {
    --screen.cursor_row;
    screen.cursor_col = a.x2;
  }
  screen.Put(screen.cursor_col, screen.cursor_row, platform::Cell{' ', s.attr});
  ScreenTouched();
}

}  // namespace

std::string con_read_line(bool (*takes)(unsigned char)) {
  std::string line;
  const std::string& previous = g_console.previous_line;
  for (;;) {
    int c = con_read_key();
    if (c == 0) {
      con_read_key();  // a key without a character: ignored
      continue;
    }
    switch (c) {
      case keys::kEnter:
        con_write("\r\n");
        g_console.previous_line = line;
        return line;
      case keys::kBackspace:
      case keys::kCtrlS:
        if (!line.empty()) EraseChar(line);
        break;
      case keys::kEsc:
      case keys::kCtrlA:
      case keys::kDelChar:
        while (!line.empty()) EraseChar(line);
        break;
      case keys::kCtrlD:  // one character of the previous line
        if (line.size() < previous.size() && line.size() < kMaxLine) {
          TypeChar(line, previous[line.size()]);
        }
        break;
      case keys::kCtrlF:  // the rest of the previous line
        while (line.size() < previous.size() && line.size() < kMaxLine) {
          TypeChar(line, previous[line.size()]);
        }
        break;
      default:
        if (c < 32 || c > 255 || line.size() >= kMaxLine) break;
        if (takes != nullptr && !takes(static_cast<unsigned char>(c))) {
          con_tone(880);
          con_silence();
          break;
        }
        TypeChar(line, static_cast<char>(c));
        break;
    }
  }
}

}  // namespace zelk
