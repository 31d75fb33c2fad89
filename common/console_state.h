#ifndef ZELK_COMMON_CONSOLE_STATE_H_
#define ZELK_COMMON_CONSOLE_STATE_H_

// The console's program-wide state, shared by its source files (not for the callers of the
// console, who use common/console.h).

#include <cstdint>
#include <string>

#include "common/console.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace zelk::console_internal {

struct ConsoleState {
  platform::Terminal* terminal = nullptr;
  platform::Clock* clock = nullptr;
  platform::Screen screen;
  ConArea area{1, 1, platform::Screen::kCols, platform::Screen::kRows};
  std::uint8_t attr = 0x07;
  int pending_scan = -1;  // the scan code con_read_key hands out at its next call
  bool tone_on = false;   // a con_tone has beeped since the last con_silence
  // Mouse: the cell of the last event and the last press, for double clicks.
  int mouse_col = 0;
  int mouse_row = 0;
  int last_press_col = 0;
  int last_press_row = 0;
  std::int64_t last_press_ms = 0;
  bool have_last_press = false;
  std::string previous_line;  // for Ctrl-D and Ctrl-F in line input
  // Coalescing: the model changed since the last frame; writes since the clock was asked.
  bool dirty = true;
  unsigned writes = 0;
  std::int64_t last_present_ms = 0;
  // The screen as last sent, so that a file call's wait sends only a screen that changed.
  platform::Screen sent;
  bool have_sent = false;
};

extern ConsoleState g_console;

// Writes since the last clock check before the clock is asked again; a frame goes out when
// kFrameMs have passed since the last one.
constexpr unsigned kWritesPerClockCheck = kConFieldWritesPerCheck;
constexpr int kFrameMs = 20;
// Two presses on the same cell within this time are a double click.
constexpr int kDoubleClickMs = 400;

void PresentIfDue();

// Sends the screen when it differs from the one last sent (cells or cursor), whatever the
// clock says: before a file call that may wait, the user must see what is drawn.
void PresentIfChanged();

// Before a file call (the text-file wait hook): a call likely to wait gets any change sent
// at once; one on a fast file only a frame that is due, as busy output does.
void BeforeFileCall(bool likely_to_wait);

// Every change of the screen model ends here: a pending break is noticed, and a frame is
// sent when one is due. Costs a few nanoseconds when nothing is due.
void ScreenTouched();

// The clock and break part of ScreenTouched, every kWritesPerClockCheck-th write.
void CheckBreakAndFrame();

// Back to the state of a fresh program (tests use it between cases).
void ResetConsoleState();

}  // namespace zelk::console_internal

#endif  // ZELK_COMMON_CONSOLE_STATE_H_
