#ifndef ZELK_COMMON_TESTING_CONSOLE_TEST_SCOPE_H_
#define ZELK_COMMON_TESTING_CONSOLE_TEST_SCOPE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/screen.h"
#include "platform/testing/fake_terminal.h"

namespace zelk::testing {

// Binds a fresh FakeTerminal and FakeClock to the console, runs con_init and win_init, and
// resets the console's state (area, attribute, pending scan code, break flag) so tests are
// independent. The screen starts blank in `start_attr` with the cursor at the top left.
class ConsoleTestScope {
 public:
  explicit ConsoleTestScope(bool colour = true, std::uint8_t start_attr = 0x07);
  ~ConsoleTestScope();
  ConsoleTestScope(const ConsoleTestScope&) = delete;
  ConsoleTestScope& operator=(const ConsoleTestScope&) = delete;

  platform::FakeTerminal& term() { return *term_; }
  platform::FakeClock& clock() { return *clock_; }
  // 80 CP437 bytes of a row of the console's screen model (con_screen()).
  std::string Row(int row) const;
  // A block of the screen model, rows joined by '\n'.
  std::string Text(int top, int left, int height, int width) const;
  platform::Cell At(int col, int row) const;

 private:
  std::unique_ptr<platform::FakeTerminal> term_;
  std::unique_ptr<platform::FakeClock> clock_;
};

}  // namespace zelk::testing

#endif  // ZELK_COMMON_TESTING_CONSOLE_TEST_SCOPE_H_
