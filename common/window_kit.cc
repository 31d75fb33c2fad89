/*
 * Keeps a stack of text windows drawn straight into the console's cells. Opening one stores the
 * cursor in the entry below, copies the cells about to be covered (shadow included), draws, and
 * moves the text area to the interior. Closing puts the copied cells back and then takes area,
 * attribute and cursor from the entry below. Each copy holds the screen as it was at open time, so
 * windows come off in reverse order. Entry 0 is the whole screen; win_init fills it and has to run
 * before the first open if the current colour is to return after the last close.
 */
#include "common/window_kit.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/box_chars.h"
#include "common/console.h"
#include "common/console_state.h"
#include "platform/screen.h"

namespace zelk {
namespace {

using platform::Cell;
using platform::CursorShape;
using platform::Screen;

// Entry 0 is not counted, so arrays indexed by the window count need one slot more than this.
constexpr int kMaxWindows = 30;

// One level of the stack. The defaults describe the full screen, which is what win_init relies on
// when it assigns a fresh entry to level 0.
struct WindowEntry {
  int top = 1, left = 1, height = Screen::kRows, width = Screen::kCols;
  std::uint8_t attr = 0x07;
  int frame_style = 0;
  int shadow_kind = 0;
  // The cursor as it was when the next window opened.
  int cursor_col = 1, cursor_row = 1;
  CursorShape cursor_shape = CursorShape::kNormal;
  // The covered cells: the rectangle saved_left.. x saved_top.., row by row.
  int saved_top = 0, saved_left = 0, saved_height = 0, saved_width = 0;
  // win_close reads these back with one running index, so its loops must walk the rectangle in the
  // same order as those in win_open.
  std::vector<Cell> saved;
};

struct WindowStack {
  std::array<WindowEntry, kMaxWindows + 1> entries;
  int count = 0;  // windows above entry 0
  // Opens refused (stack full, or no cells) while `count` windows were open, per level: the
  // closes that belong to them do nothing, and come before the close of the window below.
  std::array<int, kMaxWindows + 1> refused{};
};

WindowStack g_windows;

// The frame styles of win_open: none, lines, and blocks and shades.
constexpr BoxChars kFrames[9] = {
    box::kBlank,          box::kSingle,     box::kDouble,     box::kDoubleHorizontal,
    box::kDoubleVertical, box::Solid(0xDB), box::Solid(0xB0), box::Solid(0xB1),
    box::Solid(0xB2),
};

bool HasShadow(int kind) { return kind >= 1 && kind <= 10; }
// Odd kinds fall to the left, even ones to the right. The answer counts only where HasShadow
// holds: 11 is odd but casts nothing.
bool ShadowLeft(int kind) { return kind % 2 == 1; }

// Frame and blank interior of a rectangle.
void DrawBox(int top, int left, int height, int width, std::uint8_t text_attr,
             std::uint8_t frame_attr, int style) {
  Screen& screen = con_screen();
  // A style outside 0 to 8 becomes the blank frame, which keeps the index within kFrames.
  const BoxChars& f = kFrames[(style >= 0 && style <= 8) ? style : 0];
  int bottom = top + height - 1;
  int right = left + width - 1;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      bool top_row = row == top, bottom_row = row == bottom;
      bool left_col = col == left, right_col = col == right;
      std::uint8_t ch;
      // Top is tested before bottom and left before right, so a window of one row gets the two top
      // corners and no bottom ones.
      if (top_row && left_col) {
        ch = f.top_left;
      } else if (top_row && right_col) {
        ch = f.top_right;
      } else if (bottom_row && left_col) {
        ch = f.bottom_left;
      } else if (bottom_row && right_col) {
        ch = f.bottom_right;
      } else if (top_row || bottom_row) {
        ch = f.horizontal;
      } else if (left_col || right_col) {
        ch = f.vertical;
      } else {
        screen.Put(col, row, Cell{' ', text_attr});
        continue;
      }
      screen.Put(col, row, Cell{ch, frame_attr});
    }
  }
}

// Kinds 1 and 2 recolour the cell and keep its character, so covered text stays readable; higher
// kinds replace the character too.
void ShadowCell(int col, int row, std::uint8_t attr, int kind) {
  Screen& screen = con_screen();
  if (kind <= 2) {
    Cell cell = screen.Get(col, row);
    cell.attr = attr;
    screen.Put(col, row, cell);
    return;
  }
  static constexpr std::uint8_t kShades[4] = {0xDB, 0xB0, 0xB1, 0xB2};
  // Kinds come in left and right pairs: 3 and 4 give index 0, 9 and 10 give index 3. Kind 11 would
  // give 4, past the array, but DrawShadow returns before that.
  screen.Put(col, row, Cell{kShades[(kind - 3) / 2], attr});
}

void DrawShadow(int top, int left, int height, int width, std::uint8_t attr, int kind) {
  if (!HasShadow(kind)) return;
  int bottom = top + height - 1;
  int right = left + width - 1;
  // For a window at row 3, column 5, 4 high and 8 wide, kind 2 shades columns 13 and 14 on rows 4
  // to 6, then columns 7 to 14 on row 7. Kind 1 shades columns 3 and 4, then 3 to 10. Nothing is
  // clipped here, so coordinates may lie off the screen.
  int side_from = ShadowLeft(kind) ? left - 2 : right + 1;
  for (int row = top + 1; row <= bottom; ++row) {
    ShadowCell(side_from, row, attr, kind);
    ShadowCell(side_from + 1, row, attr, kind);
  }
  int below_from = ShadowLeft(kind) ? left - 2 : left + 2;
  int below_to = ShadowLeft(kind) ? right - 2 : right + 2;
  for (int col = below_from; col <= below_to; ++col) ShadowCell(col, bottom + 1, attr, kind);
}

// Grows the window from its centre, 3 columns and 1 row on each side a step.
void Explode(int top, int left, int height, int width, std::uint8_t text_attr,
             std::uint8_t frame_attr, int style) {
  int centre_row = top + height / 2;
  int centre_col = left + width / 2;
  for (int step = 1;; ++step) {
    int half_h = step, half_w = 3 * step;
    int t = std::max(top, centre_row - half_h);
    int b = std::min(top + height - 1, centre_row + half_h);
    int l = std::max(left, centre_col - half_w);
    int r = std::min(left + width - 1, centre_col + half_w);
    // The full size is left to win_open. A 12 x 40 window at row 4, column 10 has its centre at
    // 10, 30: six steps are drawn, and step 7 reaches both sides and ends the loop.
    if (t == top && b == top + height - 1 && l == left && r == left + width - 1) break;
    DrawBox(t, l, b - t + 1, r - l + 1, text_attr, frame_attr, style);
    con_pause(10);
  }
}

// With no window open this is entry 0, so titles and relative writes are then placed against the
// whole screen.
const WindowEntry& Top() { return g_windows.entries[g_windows.count]; }

// Entry 0 has no frame and gives its full area; a window gives the cells inside its frame.
void TakeOver(const WindowEntry& entry, bool whole_screen) {
  if (whole_screen) {
    con_set_area(1, 1, Screen::kCols, Screen::kRows);
  } else {
    con_set_area(entry.left + 1, entry.top + 1, entry.left + entry.width - 2,
                 entry.top + entry.height - 2);
  }
  con_set_text_attr(entry.attr);
}

}  // namespace

// Forgets open windows without restoring what they covered. The attribute is recorded here and
// nowhere else for entry 0, whereas win_open renews its cursor fields, so a colour set later is
// not the one the last close brings back.
void win_init() {
  g_windows.count = 0;
  g_windows.refused.fill(0);
  WindowEntry& base = g_windows.entries[0];
  base = WindowEntry{};
  base.attr = con_text_attr();
  base.cursor_col = con_where_x();
  base.cursor_row = con_where_y();
  base.cursor_shape = con_cursor_shape();
}

void win_open(int top, int left, int height, int width, std::uint8_t text_attr,
              std::uint8_t frame_attr, int frame_style, std::uint8_t shadow_attr, int shadow_kind,
              int explode) {
  if (g_windows.count >= kMaxWindows || height < 1 || width < 1) {
    // Counted rather than reported, so a caller can pair each open with a close without knowing
    // whether it succeeded.
    ++g_windows.refused[g_windows.count];
    return;
  }
  WindowEntry& below = g_windows.entries[g_windows.count];
  below.cursor_col = con_where_x();
  below.cursor_row = con_where_y();
  below.cursor_shape = con_cursor_shape();

  WindowEntry& w = g_windows.entries[++g_windows.count];
  g_windows.refused[g_windows.count] = 0;
  w.top = top;
  w.left = left;
  w.height = height;
  w.width = width;
  w.attr = text_attr;
  w.frame_style = frame_style;
  w.shadow_kind = shadow_kind;
  w.saved_top = top;
  w.saved_left = left;
  w.saved_height = height;
  w.saved_width = width;
  // The shadow adds one row and two columns. A 4 x 8 window at column 5 saves 5 x 10 cells, from
  // column 3 for a left shadow and from column 5 for a right one.
  if (HasShadow(shadow_kind)) {
    w.saved_height = height + 1;
    w.saved_width = width + 2;
    if (ShadowLeft(shadow_kind)) w.saved_left = left - 2;
  }
  // The copy must be complete before Explode or DrawBox writes the first cell.
  const Screen& screen = con_screen();
  w.saved.clear();
  w.saved.reserve(static_cast<std::size_t>(w.saved_height) * w.saved_width);
  for (int row = 0; row < w.saved_height; ++row) {
    for (int col = 0; col < w.saved_width; ++col) {
      w.saved.push_back(screen.Get(w.saved_left + col, w.saved_top + row));
    }
  }

  if (explode == 1) Explode(top, left, height, width, text_attr, frame_attr, frame_style);
  DrawBox(top, left, height, width, text_attr, frame_attr, frame_style);
  DrawShadow(top, left, height, width, shadow_attr, shadow_kind);
  console_internal::ScreenTouched();

  // The interior becomes the text area (a window without an interior keeps the old one).
  con_set_area(left + 1, top + 1, left + width - 2, top + height - 2);
  con_set_text_attr(text_attr);
}

void win_title(int position, std::uint8_t attr, std::string_view text) {
  const WindowEntry& w = Top();
  int length = static_cast<int>(text.size());
  int row = position <= 3 ? w.top : w.top + w.height - 1;
  int col;
  switch (position) {
    case 1:
    case 4:
      col = w.left + 2;
      break;
    case 2:
    case 5:
      col = w.left + w.width / 2 - length / 2;
      break;
    case 3:
    case 6:
      // The last character lands on left + width - 3: with left 10, width 21 and length 2 the
      // title takes columns 27 and 28.
      col = w.left + w.width - 3 - length + 1;
      break;
    default:
      return;
  }
  con_write_at(text, row, col, attr);
}

// Row and column are offsets from the frame's corner, so 0 is the frame itself and 1, 1 the first
// interior cell.
void win_write(int row, int col, std::string_view text) {
  const WindowEntry& w = Top();
  con_write_at(text, w.top + row, w.left + col, con_text_attr());
}

void win_write_centred(int row, std::string_view text) {
  const WindowEntry& w = Top();
  int length = static_cast<int>(text.size());
  con_write_at(text, w.top + row, w.left + w.width / 2 - length / 2, con_text_attr());
}

// Takes screen coordinates, unlike win_write, and does not look at the window stack.
void win_put_text(int row, int col, std::string_view text, std::uint8_t attr) {
  con_write_at(text, row, col, attr);
}

void win_close() {
  if (g_windows.refused[g_windows.count] > 0) {
    --g_windows.refused[g_windows.count];
    return;
  }
  if (g_windows.count == 0) return;
  WindowEntry& w = g_windows.entries[g_windows.count];
  Screen& screen = con_screen();
  std::size_t i = 0;
  for (int row = 0; row < w.saved_height; ++row) {
    for (int col = 0; col < w.saved_width; ++col) {
      screen.Put(w.saved_left + col, w.saved_top + row, w.saved[i++]);
    }
  }
  w.saved.clear();
  --g_windows.count;
  const WindowEntry& top = g_windows.entries[g_windows.count];
  TakeOver(top, g_windows.count == 0);
  // Comes after TakeOver, since setting the text area also moves the cursor. The stored position
  // is in screen coordinates, hence the absolute call.
  con_set_cursor_abs(top.cursor_col, top.cursor_row);
  con_set_cursor_shape(top.cursor_shape);
  console_internal::ScreenTouched();
}

// Adding 16 to the foreground sets the top bit. The masks keep the parts from overlapping, and the
// largest sum, 112 + 15 + 128, is 255 and still fits the byte.
std::uint8_t win_attr(int foreground, int background) {
  int value = (background & 7) * 16 + (foreground & 15);
  if (foreground & 16) value += 128;
  return static_cast<std::uint8_t>(value);
}

int win_count() { return g_windows.count; }

}  // namespace zelk
