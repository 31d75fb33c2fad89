// A small full-screen program built from the console and the window kit, driven by the
// end-to-end test in tmux: a framed window, line input, key codes, and the ways out.

#include <string>

#include "common/console.h"
#include "common/program_exit.h"
#include "common/program_main.h"
#include "common/window_kit.h"

namespace {

void RunDemo() {
  zelk::con_init();
  zelk::win_init();
  zelk::con_fill(1, 1, 80, 25, 0xB0, 0x17);
  zelk::con_write_at(" Keys: type a line, then keys; Esc ends ", 25, 1, 0x30);
  zelk::win_open(5, 10, 12, 50, 0x1E, 0x1F, 2, 0x07, 2, 1);
  zelk::win_title(2, 0x1F, " Console demo ");
  zelk::win_write(10, 2, zelk::con_colour_display() ? "Colour display: yes" : "Colour display: no");
  zelk::win_write(1, 2, "Type a line and press Enter:");
  zelk::con_goto(2, 3);
  std::string line = zelk::con_read_line();
  zelk::win_write(5, 2, "You typed: " + line);
  if (line == "fail") throw zelk::RuntimeError(5, "writing DEMO.TXT");
  for (;;) {
    zelk::win_write(7, 2, "Press a key (Esc ends)");
    int code = zelk::con_read_code();
    if (code == 27) break;
    std::string shown = "Key code: " + std::to_string(code);
    if (code == 513 || code == 523) {
      shown += " at " + std::to_string(zelk::con_mouse_col()) + "," + std::to_string(zelk::con_mouse_row());
    }
    zelk::win_write(8, 2, shown + "          ");
  }
  zelk::win_close();
  zelk::con_set_text_attr(0x07);
  zelk::con_clear();
  zelk::con_write_line("Demo finished: " + line);
  zelk::con_write_line("\xC9\xCD\xBB");
}

}  // namespace

int main() { return zelk::RunProgram(RunDemo); }
