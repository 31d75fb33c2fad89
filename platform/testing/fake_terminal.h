#ifndef ZELK_PLATFORM_TESTING_FAKE_TERMINAL_H_
#define ZELK_PLATFORM_TESTING_FAKE_TERMINAL_H_

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/terminal.h"

namespace zelk::platform {

// A clock for tests: SleepMs advances the time, never sleeps.
class FakeClock : public Clock {
 public:
  std::int64_t NowMs() override;
  void SleepMs(int ms) override;
  std::int64_t now = 0;
};

// Thrown by FakeTerminal::ReadInput when no scripted input is left (ends a test that would
// wait for ever).
struct ScriptExhausted {};

// A terminal for tests: input is scripted, presented frames and bells are recorded.
class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(bool colour = true);

  void PushKey(int pc_code);  // a PC key code: character, or 256 + scan code
  void PushKeys(std::initializer_list<int> codes);
  void PushText(std::string_view text);  // each byte one key
  void PushBytes(std::string_view raw);  // raw terminal bytes through the real key decoder
  void PushClick(int col, int row);      // a left-button press at a 1-based cell
  void PushBreak();                      // Ctrl-C
  void PushResize();

  const Screen& Shown() const { return shown_; }
  // 80 CP437 bytes of a row of the last presented frame.
  std::string Row(int row) const;
  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  bool restored() const { return restored_; }
  std::size_t pending_input() const { return input_.size(); }

  void Present(const Screen& screen) override;
  // Hands out the next scripted event. With nothing left: a wait without limit throws
  // ScriptExhausted; a wait with a timeout times out, and after very many empty polls in a
  // row throws ScriptExhausted too, so that a polling loop cannot spin for ever.
  bool ReadInput(InputEvent& event, int timeout_ms) override;
  void Beep() override { ++beeps_; }
  bool HasColour() const override { return colour_; }
  void Restore() override { restored_ = true; }
  bool HasAlternateScreen() const override { return alternate_screen_; }
  bool ShowsUnicode() const override { return unicode_; }
  bool HasShownScreen() const override { return shown_screen_; }
  // As a terminal without an alternate screen (TERM=linux), outside a UTF-8 locale, or one
  // too small from the start, which showed only its notice.
  void set_alternate_screen(bool on) { alternate_screen_ = on; }
  void set_unicode(bool on) { unicode_ = on; }
  void set_shown_screen(bool on) { shown_screen_ = on; }

 private:
  bool colour_;
  std::deque<InputEvent> input_;
  Screen shown_;
  int beeps_ = 0;
  int presents_ = 0;
  int empty_polls_ = 0;
  bool restored_ = false;
  bool alternate_screen_ = true;
  bool unicode_ = true;
  bool shown_screen_ = true;
};

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_TESTING_FAKE_TERMINAL_H_
