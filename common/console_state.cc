/*
 * Keeps one shared screen model and decides when it goes to the terminal. Output changes the model
 * and marks it dirty; con_flush sends it and records the copy, time and write count that later
 * decisions compare against. Frames are limited by time during busy output, while a file call
 * likely to wait sends any difference at once. A break request is turned into a ProgramExit
 * exception here, so output calls can throw. con_bind supplies the terminal and clock; without a
 * terminal the model still changes but nothing is sent.
 */
#include "common/console_state.h"

#include "common/exit_steps.h"
#include "common/file_seam.h"
#include "common/program_exit.h"

namespace zelk {
namespace console_internal {

ConsoleState g_console;

// With the last frame at 100 ms, a call at 119 sends nothing and one at 120 sends.
void PresentIfDue() {
  ConsoleState& s = g_console;
  if (s.terminal == nullptr || s.clock == nullptr) return;
  std::int64_t now = s.clock->NowMs();
  if (now - s.last_present_ms >= kFrameMs) con_flush();
}

void PresentIfChanged() {
  const ConsoleState& s = g_console;
  // Until a first frame has gone out, sent holds only default contents, so a match with it would
  // prove nothing.
  if (s.have_sent && s.screen.cells() == s.sent.cells() &&
      s.screen.cursor_col == s.sent.cursor_col && s.screen.cursor_row == s.sent.cursor_row &&
      s.screen.cursor_shape == s.sent.cursor_shape) {
    return;
  }
  con_flush();
}

void BeforeFileCall(bool likely_to_wait) {
  if (likely_to_wait) {
    PresentIfChanged();
  } else {
    PresentIfDue();
  }
}

void ScreenTouched() {
  ConsoleState& s = g_console;
  s.dirty = true;
  // This may throw, after the caller's change is already in the model.
  if (BreakRequested()) con_check_break();
  if (++s.writes >= kWritesPerClockCheck) {
    s.writes = 0;
    PresentIfDue();
  }
}

void CheckBreakAndFrame() {
  g_console.writes = 0;
  if (BreakRequested()) con_check_break();
  PresentIfDue();
}

// The terminal and clock outlive the reset, and the file wait hooks set by con_bind stay
// installed.
void ResetConsoleState() {
  platform::Terminal* terminal = g_console.terminal;
  platform::Clock* clock = g_console.clock;
  g_console = ConsoleState{};
  g_console.terminal = terminal;
  g_console.clock = clock;
}

}  // namespace console_internal

using console_internal::g_console;

void con_bind(platform::Terminal* terminal, platform::Clock* clock) {
  g_console.terminal = terminal;
  g_console.clock = clock;
  g_console.dirty = true;
  g_console.have_sent = false;  // a new terminal has been sent nothing yet
  // An open, read or write of a file may wait (a pipe, a slow drive): what is drawn goes out
  // first, so that the status shown is seen however slow the input is, and a break during
  // the wait ends the run as at a key read.
  FileWaitHooks hooks;
  if (terminal != nullptr) {
    hooks.before_wait = &console_internal::BeforeFileCall;
    hooks.on_break = &con_check_break;
  }
  // Also done for a null terminal: the empty hooks replace those of an earlier binding.
  SetFileWaitHooks(hooks);
}

void con_init() {
  auto& s = g_console;
  s.area = {1, 1, platform::Screen::kCols, platform::Screen::kRows};
  // The mask drops the blink bit: 0x9E under the cursor gives 0x1E.
  s.attr = s.screen.Get(s.screen.cursor_col, s.screen.cursor_row).attr & 0x7F;
  s.pending_scan = -1;
  s.tone_on = false;
  s.dirty = true;
}

std::uint8_t con_text_attr() { return g_console.attr; }
void con_set_text_attr(std::uint8_t attr) { g_console.attr = attr; }
ConArea con_area() { return g_console.area; }

int con_where_x() { return g_console.screen.cursor_col; }
int con_where_y() { return g_console.screen.cursor_row; }
platform::CursorShape con_cursor_shape() { return g_console.screen.cursor_shape; }

void con_set_cursor_shape(platform::CursorShape shape) {
  g_console.screen.cursor_shape = shape;
  g_console.dirty = true;
}

void con_set_cursor_abs(int col, int row) {
  if (col < 1 || col > platform::Screen::kCols || row < 1 || row > platform::Screen::kRows) return;
  g_console.screen.cursor_col = col;
  g_console.screen.cursor_row = row;
  g_console.dirty = true;
}

void con_cursor_normal() { con_set_cursor_shape(platform::CursorShape::kNormal); }
void con_cursor_block() { con_set_cursor_shape(platform::CursorShape::kBlock); }
void con_cursor_hidden() { con_set_cursor_shape(platform::CursorShape::kHidden); }

// A rejected rectangle leaves area and cursor alone. ScrollArea copies rows unchecked and relies
// on these bounds.
void con_set_area(int x1, int y1, int x2, int y2) {
  using platform::Screen;
  if (x2 < x1 || y2 < y1) return;
  if (x1 < 1 || y1 < 1 || x2 > Screen::kCols || y2 > Screen::kRows) return;
  g_console.area = {x1, y1, x2, y2};
  con_set_cursor_abs(x1, y1);
}

// In an area from column 10 to 20, x = 3 gives column 12; x = 12 gives 21 and is ignored.
void con_goto(int x, int y) {
  const ConArea& a = g_console.area;
  int col = a.x1 + x - 1;
  int row = a.y1 + y - 1;
  if (x < 1 || y < 1 || col > a.x2 || row > a.y2) return;
  con_set_cursor_abs(col, row);
}

bool con_colour_display() {
  return g_console.terminal == nullptr || g_console.terminal->HasColour();
}

platform::Screen& con_screen() { return g_console.screen; }

void con_flush() {
  auto& s = g_console;
  if (s.terminal == nullptr) return;
  s.terminal->Present(s.screen);
  s.sent = s.screen;
  s.have_sent = true;
  s.dirty = false;
  s.writes = 0;
  if (s.clock != nullptr) s.last_present_ms = s.clock->NowMs();
}

void con_check_break() {
  if (!BreakRequested()) return;
  // Cleared first: the "^C" below is itself standard output, which checks again.
  ClearBreakRequest();
  g_console.pending_scan = -1;
  con_write("^C\r\n");
  // Sent at once, since the throw leaves no later write to bring a frame.
  con_flush();
  throw ProgramExit{255};
}

}  // namespace zelk
