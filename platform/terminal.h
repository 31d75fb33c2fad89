#ifndef ZELK_PLATFORM_TERMINAL_H_
#define ZELK_PLATFORM_TERMINAL_H_

#include <cstdint>

#include "platform/key_codes.h"
#include "platform/screen.h"

namespace zelk::platform {

// One decoded input event from the terminal.
struct InputEvent {
  enum class Kind : std::uint8_t { kNone, kKey, kMousePress, kBreak, kResize };
  Kind kind = Kind::kNone;
  int key = 0;  // kKey: the PC key code
  int col = 0;  // kMousePress: 1-based cell of a left-button press
  int row = 0;
};

// The user's terminal (or a fake one in tests).
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the screen: only cells that differ from what is shown are sent.
  virtual void Present(const Screen& screen) = 0;
  // Waits at most timeout_ms (-1: no limit) for the next event; false on timeout.
  virtual bool ReadInput(InputEvent& event, int timeout_ms) = 0;
  // One short alarm (the terminal bell).
  virtual void Beep() = 0;
  // False on a terminal without colours: the programs take their monochrome paths.
  virtual bool HasColour() const = 0;
  // Puts the user's terminal back as it was (idempotent).
  virtual void Restore() = 0;
  // True when the program was shown on an alternate screen that Restore() takes away again
  // (terminfo smcup and rmcup): only then is the last screen printed after the end to stay
  // readable. Without one it is still on the terminal.
  virtual bool HasAlternateScreen() const { return true; }
  // True once the program's screen has been drawn on the terminal. A terminal too small from
  // the start has shown only its notice (see NcursesTerminal) and never the screen.
  virtual bool HasShownScreen() const { return true; }
  // True when the screen shows CP437 glyphs as Unicode (a UTF-8 locale); false when it uses
  // the line-drawing set and ASCII stand-ins, which the text printed after the end follows.
  virtual bool ShowsUnicode() const { return true; }
};

// Time, behind a seam so that tests never sleep.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;
  virtual void SleepMs(int ms) = 0;
};

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_TERMINAL_H_
