#ifndef ZELK_COMMON_CONSOLE_H_
#define ZELK_COMMON_CONSOLE_H_

// The text console of both programs: the 80 x 25 screen, the cursor, the keyboard, the
// speaker, and standard input and output bound to them. Positions are 1-based. One text area
// (at first the whole screen) and one shared text attribute.
//
// Ctrl-Break (Ctrl-C, or SIGINT/SIGTERM/SIGHUP) is noticed at the next key read, line input,
// standard-output write or file call (open, read, write of common/file_seam.h, also one the
// signal interrupted): the console writes "^C" and a line break and throws ProgramExit{255}.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/terminal.h"

namespace zelk {

// Binds the console to a terminal and a clock (the programs bind the real terminal, tests a
// fake one). Must come before con_init.
void con_bind(platform::Terminal* terminal, platform::Clock* clock);

void con_init();
void con_clear();
void con_fill(int x1, int y1, int x2, int y2, std::uint8_t ch, std::uint8_t attr);
void con_write_at(std::string_view text, int row, int col, std::uint8_t attr);

// A run of cells on one row that changes in place many times a frame (a live count of every
// line read). Its writes are console writes at the cost of a few instructions, inline: each
// marks the screen changed and is counted with the console's other writes, and every
// kConFieldWritesPerCheck-th one a pending break is noticed and a due frame sent.
inline constexpr unsigned kConFieldWritesPerCheck = 64;
class ConField {
 public:
  ConField() = default;  // no field: nothing may be put
  // `width` cells from the 1-based row and column, cut at the row's end, in `attr`.
  ConField(int row, int col, int width, std::uint8_t attr);

  // Puts `ch` at cell `i` (0-based, below the width).
  void Put(int i, char ch) {
    cells_[i] = platform::Cell{static_cast<std::uint8_t>(ch), attr_};
    Touched();
  }
  // Puts the characters of `text` from cell `first` on (as many as fit).
  void Put(int first, std::string_view text);

 private:
  void Touched() {
    *dirty_ = true;
    if (++*writes_ >= kConFieldWritesPerCheck) CheckBreakAndFrame();
  }
  static void CheckBreakAndFrame();

  platform::Cell* cells_ = nullptr;
  int width_ = 0;
  std::uint8_t attr_ = 0;
  bool* dirty_ = nullptr;       // the console's: the screen changed since the last frame
  unsigned* writes_ = nullptr;  // the console's: writes since it last looked at the clock
};
void con_set_area(int x1, int y1, int x2, int y2);
void con_goto(int x, int y);
void con_cursor_normal();
void con_cursor_block();
void con_cursor_hidden();
// Waits for a key: its character, or 0 and then its scan code at the next call.
int con_read_key();
void con_pause(int milliseconds);
void con_tone(int hertz);
void con_silence();

// The shared text attribute and the text area.
std::uint8_t con_text_attr();
void con_set_text_attr(std::uint8_t attr);
struct ConArea {
  int x1, y1, x2, y2;
};
ConArea con_area();
// Cursor position (absolute, 1-based) and shape, for the window kit's save and restore.
int con_where_x();
int con_where_y();
platform::CursorShape con_cursor_shape();
void con_set_cursor_shape(platform::CursorShape shape);
void con_set_cursor_abs(int col, int row);

// True on a colour display (a terminal with colours).
bool con_colour_display();

// Direct access to the screen model (the window kit and the UI kit draw through it).
platform::Screen& con_screen();

// Standard output: text at the cursor in the text attribute, wrapping and scrolling the
// text area; "\r" and "\n" move the cursor as a DOS console does. con_write_line adds CR LF.
void con_write(std::string_view text);
void con_write_line(std::string_view text = {});

// Standard-input line: typed with echo at the cursor, at most 126 characters, DOS editing
// keys; Enter echoes a line break and ends it. Returns the line without its end. With
// `takes`, a typed character it refuses is not taken, and the terminal beeps.
std::string con_read_line(bool (*takes)(unsigned char) = nullptr);

// The 16-bit key code the converter and the UI kit use: the character, or 256 plus the scan
// code; also 513 for a left-button click and 523 for a double click, whose cell is then given
// by con_mouse_col() and con_mouse_row().
int con_read_code();
int con_mouse_col();
int con_mouse_row();

// Sends the screen to the terminal now (it is also sent before every key wait, at most every
// ~20 ms while the program is busy, before a file call that may wait when it has changed,
// and at the end).
void con_flush();

// Checks for a pending Ctrl-Break; ends the run as described above when there is one.
void con_check_break();

}  // namespace zelk

#endif  // ZELK_COMMON_CONSOLE_H_
