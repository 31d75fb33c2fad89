// A small full-screen program built from the console and the window kit, driven by the
// end-to-end tests in tmux: a framed window, line input, key codes, and the ways out.
// With "--read FILE" it reads FILE (a pipe too) line by line, showing the count, as a
// conversion does: for input that comes slowly.

#include <cstring>
#include <string>

#include "common/console.h"
#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/program_main.h"
#include "common/window_kit.h"
#include "platform/key_codes.h"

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
    if (code == zelk::platform::keys::kEsc) break;
    std::string shown = "Key code: " + std::to_string(code);
    if (code == zelk::platform::keys::kClick || code == zelk::platform::keys::kDoubleClick) {
      shown += " at " + std::to_string(zelk::con_mouse_col()) + "," +
               std::to_string(zelk::con_mouse_row());
    }
    zelk::win_write(8, 2, shown + "          ");
  }
  zelk::win_close();
  zelk::con_set_text_attr(0x07);
  zelk::con_clear();
  zelk::con_write_line("Demo finished: " + line);
  zelk::con_write_line("\xC9\xCD\xBB");
}

// Counts the lines (LF) of a file read on purpose as a pipe may be, the count drawn after
// every read as the status window draws it.
void ReadSlowly(const std::string& name) {
  zelk::con_init();
  zelk::win_init();
  zelk::con_fill(1, 1, 80, 25, ' ', 0x07);
  zelk::win_open(8, 20, 12, 60, 0x1E, 0x1F, 2, 0x07, 2, 1);
  zelk::win_write(1, 2, "Waiting for " + name);
  zelk::InputFile in;
  in.Open(name, zelk::FileKind::kAnyFile);
  long lines = 0;
  while (in.Fill()) {
    for (std::size_t i = 0; i < in.Available(); ++i) lines += in.Data()[i] == '\n';
    in.Consume(in.Available());
    zelk::win_write(2, 2, "Processing line: " + std::to_string(lines) + "   ");
  }
  in.Close();
  zelk::win_write(3, 2, "End of input: " + std::to_string(lines) + " lines");
  zelk::con_read_key();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--read") == 0) {
    std::string name = argv[2];
    return zelk::RunProgram([&] { ReadSlowly(name); });
  }
  return zelk::RunProgram(RunDemo);
}
