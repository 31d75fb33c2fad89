#include "converter/front_end_state.h"

#include <string>

#include "common/console.h"
#include "common/program_exit.h"
#include "common/window_kit.h"

namespace zelk::converter {

FrontEndState& TheFrontEnd() {
  static FrontEndState state;
  return state;
}

void CloseWindows(int n) {
  for (int i = 0; i < n; ++i) win_close();
}

void RestoreBottomRow() { con_write_at(std::string(80, '\xB1'), 25, 1, 0x0F); }

void OpenFrontEndWindow(int top, int left, int height, int width, std::uint8_t attr) {
  win_open(top, left, height, width, attr, attr, 1, 0x07, 2, 1);
  ++TheFrontEnd().OpenWindowCount;
}

void CloseFrontEndWindow() {
  win_close();
  --TheFrontEnd().OpenWindowCount;
}

void EndWithLine(std::string_view line) {
  FrontEndState& state = TheFrontEnd();
  CloseWindows(state.OpenWindowCount);
  state.OpenWindowCount = 0;
  con_clear();
  con_cursor_normal();
  con_write_line(line);
  throw ProgramExit{0};
}

}  // namespace zelk::converter
