// Screen output of the console: direct writes and standard output.

#include <algorithm>

#include "common/console_state.h"

namespace zelk {

using console_internal::g_console;
using console_internal::ScreenTouched;
using platform::Cell;
using platform::Screen;

void con_clear() {
  auto& s = g_console;
  const ConArea& a = s.area;
  for (int row = a.y1; row <= a.y2; ++row) {
    for (int col = a.x1; col <= a.x2; ++col) s.screen.Put(col, row, Cell{' ', s.attr});
  }
  s.screen.cursor_col = a.x1;
  s.screen.cursor_row = a.y1;
  ScreenTouched();
}

void con_fill(int x1, int y1, int x2, int y2, std::uint8_t ch, std::uint8_t attr) {
  auto& screen = g_console.screen;
  for (int row = y1; row <= y2; ++row) {
    for (int col = x1; col <= x2; ++col) screen.Put(col, row, Cell{ch, attr});
  }
  ScreenTouched();
}

void con_write_at(std::string_view text, int row, int col, std::uint8_t attr) {
  g_console.screen.PutText(col, row, text.data(), static_cast<int>(text.size()), attr);
  ScreenTouched();
}

ConField::ConField(int row, int col, int width, std::uint8_t attr)
    : attr_(attr), dirty_(&g_console.dirty), writes_(&g_console.writes) {
  if (row < 1 || row > Screen::kRows || col < 1 || col > Screen::kCols) return;
  width_ = std::clamp(width, 0, Screen::kCols - col + 1);
  cells_ = g_console.screen.cells().data() + (row - 1) * Screen::kCols + (col - 1);
}

void ConField::Put(int first, std::string_view text) {
  for (char ch : text) {
    if (first >= width_) break;
    cells_[first++] = Cell{static_cast<std::uint8_t>(ch), attr_};
  }
  Touched();
}

void ConField::CheckBreakAndFrame() { console_internal::CheckBreakAndFrame(); }

namespace {

// Moves the lines of the text area up by one; the bottom line becomes blank.
void ScrollArea() {
  auto& s = g_console;
  const ConArea& a = s.area;
  // The area always lies on the screen (con_set_area checks it): rows are copied directly.
  auto& cells = s.screen.cells();
  const int width = a.x2 - a.x1 + 1;
  for (int row = a.y1; row < a.y2; ++row) {
    const int to = (row - 1) * Screen::kCols + (a.x1 - 1);
    std::copy_n(cells.begin() + to + Screen::kCols, width, cells.begin() + to);
  }
  std::fill_n(cells.begin() + (a.y2 - 1) * Screen::kCols + (a.x1 - 1), width, Cell{' ', s.attr});
}

void LineFeed() {
  auto& screen = g_console.screen;
  if (screen.cursor_row < g_console.area.y2) {
    ++screen.cursor_row;
  } else {
    ScrollArea();
  }
}

}  // namespace

void con_write(std::string_view text) {
  // A pending break ends the run before this text appears, as DOS's console did.
  con_check_break();
  auto& s = g_console;
  auto& screen = s.screen;
  const ConArea& a = s.area;
  // A cursor put outside the area by a direct positioning comes back into it.
  if (screen.cursor_col < a.x1 || screen.cursor_col > a.x2) screen.cursor_col = a.x1;
  if (screen.cursor_row < a.y1) screen.cursor_row = a.y1;
  if (screen.cursor_row > a.y2) screen.cursor_row = a.y2;
  for (char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case '\r':
        screen.cursor_col = a.x1;
        break;
      case '\n':
        LineFeed();
        break;
      case 7:
        if (s.terminal != nullptr) s.terminal->Beep();
        break;
      case 8:
        if (screen.cursor_col > a.x1) --screen.cursor_col;
        break;
      default:
        screen.Put(screen.cursor_col, screen.cursor_row,
                   Cell{static_cast<std::uint8_t>(c), s.attr});
        if (++screen.cursor_col > a.x2) {
          screen.cursor_col = a.x1;
          LineFeed();
        }
        break;
    }
  }
  ScreenTouched();
}

void con_write_line(std::string_view text) {
  con_write(text);
  con_write("\r\n");
}

}  // namespace zelk
