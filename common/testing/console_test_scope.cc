/*
 * Sets up a console over a fake terminal and clock for one test, and reads its screen model back
 * as text or cells.
 */
#include "common/testing/console_test_scope.h"

#include "common/console.h"
#include "common/console_state.h"
#include "common/exit_steps.h"
#include "common/window_kit.h"

namespace zelk::testing {

ConsoleTestScope::ConsoleTestScope(bool colour, std::uint8_t start_attr)
    : term_(std::make_unique<platform::FakeTerminal>(colour)),
      clock_(std::make_unique<platform::FakeClock>()) {
  ClearBreakRequest();
  // The console gets raw pointers; this scope keeps ownership of both fakes.
  con_bind(term_.get(), clock_.get());
  console_internal::ResetConsoleState();
  platform::Screen& screen = con_screen();
  // Blanked before con_init, which therefore starts from a screen in start_attr.
  for (auto& cell : screen.cells()) cell = platform::Cell{' ', start_attr};
  screen.cursor_col = 1;
  screen.cursor_row = 1;
  screen.cursor_shape = platform::CursorShape::kNormal;
  con_init();
  win_init();
}

ConsoleTestScope::~ConsoleTestScope() {
  // Unbinding runs before the members are destroyed, so the console is not left pointing at freed
  // fakes.
  con_bind(nullptr, nullptr);
  ClearBreakRequest();
}

std::string ConsoleTestScope::Row(int row) const {
  return Text(row, 1, 1, platform::Screen::kCols);
}

std::string ConsoleTestScope::Text(int top, int left, int height, int width) const {
  std::string out;
  const platform::Screen& screen = con_screen();
  for (int row = top; row < top + height; ++row) {
    // Separates rows without a trailing newline: 2 rows of 3 columns give 7 bytes.
    if (row > top) out.push_back('\n');
    for (int col = left; col < left + width; ++col) {
      out.push_back(static_cast<char>(screen.Get(col, row).ch));
    }
  }
  return out;
}

platform::Cell ConsoleTestScope::At(int col, int row) const { return con_screen().Get(col, row); }

}  // namespace zelk::testing
