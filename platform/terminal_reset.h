#ifndef ZELK_PLATFORM_TERMINAL_RESET_H_
#define ZELK_PLATFORM_TERMINAL_RESET_H_

#include <termios.h>

#include <cstddef>

namespace zelk::platform {

// What gives the user's terminal back after a crash, worked out while the terminal starts,
// so that a fatal-signal handler needs nothing but tcsetattr and write (both safe in a
// signal handler; curses' own ending is not).
struct TerminalReset {
  int modes_fd = -1;  // the terminal whose modes are restored (standard input)
  bool has_modes = false;
  termios modes{};  // its modes before the program changed them
  int out_fd = -1;  // where the bytes go (standard output)
  // Mouse reporting off, cursor style and attributes reset, cursor shown, the alternate
  // screen left (or, without one, the cursor to the bottom row, as curses leaves it).
  char bytes[256] = {};
  std::size_t size = 0;
};

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_TERMINAL_RESET_H_
