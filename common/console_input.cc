// Keyboard, mouse, pause and speaker of the console.

#include <stdexcept>

#include "common/console_state.h"
#include "common/exit_steps.h"
#include "platform/key_codes.h"

namespace zelk {

using console_internal::g_console;
using platform::InputEvent;
namespace keys = platform::keys;

namespace {

// Waits for the next key or mouse event; a break (Ctrl-C, or a signal seen while waiting)
// ends the run.
InputEvent NextEvent() {
  auto& s = g_console;
  if (s.terminal == nullptr) throw std::logic_error("console: no terminal bound");
  for (;;) {
    con_check_break();
    // The screen is always up to date while the user is being waited for.
    if (s.dirty) con_flush();
    InputEvent event;
    if (!s.terminal->ReadInput(event, -1)) continue;
    switch (event.kind) {
      case InputEvent::Kind::kBreak:
        RequestBreak();
        con_check_break();
        break;
      case InputEvent::Kind::kResize:
        s.dirty = true;
        break;
      case InputEvent::Kind::kKey:
      case InputEvent::Kind::kMousePress:
        return event;
      case InputEvent::Kind::kNone:
        break;
    }
  }
}

}  // namespace

int con_read_key() {
  auto& s = g_console;
  if (s.pending_scan >= 0) {
    int scan = s.pending_scan;
    s.pending_scan = -1;
    return scan;
  }
  for (;;) {
    InputEvent event = NextEvent();
    if (event.kind != InputEvent::Kind::kKey) continue;  // the BIOS knows no mouse
    if (event.key >= 1 && event.key <= 255) return event.key;
    if (event.key >= 256 && event.key <= keys::kLastKey) {
      s.pending_scan = event.key - 256;
      return 0;
    }
  }
}

int con_read_code() {
  auto& s = g_console;
  if (s.pending_scan >= 0) {
    int scan = s.pending_scan;
    s.pending_scan = -1;
    return 256 + scan;
  }
  for (;;) {
    InputEvent event = NextEvent();
    if (event.kind == InputEvent::Kind::kKey) {
      if (event.key >= 1 && event.key <= keys::kLastKey) return event.key;
      continue;
    }
    s.mouse_col = event.col;
    s.mouse_row = event.row;
    std::int64_t now = s.clock != nullptr ? s.clock->NowMs() : 0;
    bool is_double = s.have_last_press && s.last_press_col == event.col &&
                     s.last_press_row == event.row &&
                     now - s.last_press_ms <= console_internal::kDoubleClickMs;
    if (is_double) {
      // A third press starts a new pair.
      s.have_last_press = false;
      return keys::kDoubleClick;
    }
    s.have_last_press = true;
    s.last_press_col = event.col;
    s.last_press_row = event.row;
    s.last_press_ms = now;
    return keys::kClick;
  }
}

int con_mouse_col() { return g_console.mouse_col; }
int con_mouse_row() { return g_console.mouse_row; }

void con_pause(int milliseconds) {
  con_flush();
  if (milliseconds > 0 && g_console.clock != nullptr) g_console.clock->SleepMs(milliseconds);
  con_check_break();
}

void con_tone(int hertz) {
  auto& s = g_console;
  if (hertz < 19) return;
  // The terminal has a bell, not a speaker: one bell per alarm, however many tones it plays.
  if (s.tone_on) return;
  s.tone_on = true;
  if (s.terminal != nullptr) s.terminal->Beep();
}

void con_silence() { g_console.tone_on = false; }

}  // namespace zelk
