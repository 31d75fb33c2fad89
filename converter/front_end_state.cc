#include "converter/front_end_state.h"

#include <string>

#include "common/console.h"
#include "common/program_exit.h"
#include "common/window_kit.h"

namespace zelk::converter {

void CloseWindows(int n) {
  for (int i = 0; i < n; ++i) win_close();
}

void RestoreBottomRow() { con_write_at(std::string(80, '\xB1'), 25, 1, 0x0F); }

// Every window of the converter: single frame in the text attribute, a grey shadow on the
// right, grown from its centre.
constexpr std::uint8_t kShadowAttr = 0x07;

void OpenFrontEndWindow(FrontEndState& state, int top, int left, int height, int width,
                        std::uint8_t attr) {
  win_open(top, left, height, width, attr, attr, kFrameSingle, kShadowAttr, kShadowRight,
           kOpenExploding);
  ++state.OpenWindowCount;
}

void CloseFrontEndWindow(FrontEndState& state) {
  win_close();
  --state.OpenWindowCount;
}

void EndWithLine(FrontEndState& state, std::string_view line) {
  CloseWindows(state.OpenWindowCount);
  // CloseWindows leaves the count alone, so it is zeroed here; otherwise the state would still
  // claim windows already gone.
  state.OpenWindowCount = 0;
  con_clear();
  con_cursor_normal();
  con_write_line(line);
  throw ProgramExit{0};
}

}  // namespace zelk::converter
