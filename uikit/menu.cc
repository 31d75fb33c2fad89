/*
 * Runs a menu in a framed window until an item is picked or the menu is left. Items, frame,
 * position and colours are set first; Run then has Layout fix the rectangle, saves the screen
 * below it and loops: draw, read one key or click, act on it. ListCursor holds the highlight and
 * scroll position, while Run does the stepping over unselectable items. The result is the picked
 * item's number, or 0 when the menu is left, and last_key_ tells what ended the loop.
 */
#include "uikit/menu.h"

#include <algorithm>

#include "common/console.h"
#include "common/cp437_case.h"
#include "platform/key_codes.h"
#include "platform/screen.h"
#include "uikit/list_cursor.h"

namespace zelk::uikit {
namespace {

namespace keys = platform::keys;
using platform::Screen;

}  // namespace

Menu::Menu() {
  if (!con_colour_display()) {
    window_ = {0x70, 0x70, 0x70, 0x70};
    hot_hi_ = 0x07;
    text_hi_ = 0x0F;
    hot_lo_ = 0x0F;
    text_lo_ = 0x70;
    off_ = 0x08;
  }
}

// The marks only place the coloured letter; the key that picks the item comes separately in
// hot_key. "E~x~it" is shown as "Exit" with hot_pos 1, an index into the shown text. A tilde
// outside the first such pair is dropped.
void Menu::AddItem(std::string_view text, int number, int hot_key, bool selectable) {
  Item item{std::string(), -1, number, hot_key, selectable};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~') {
      // "~X~": the letter between the marks is the hot letter.
      if (item.hot_pos < 0 && i + 2 < text.size() && text[i + 2] == '~') {
        item.hot_pos = static_cast<int>(item.shown.size());
        item.shown.push_back(text[i + 1]);
        i += 2;
      }
      continue;
    }
    item.shown.push_back(text[i]);
  }
  items_.push_back(std::move(item));
}

void Menu::SetFrame(int style, std::string_view title) {
  style_ = style;
  title_ = std::string(title);
}

void Menu::SetPosition(int col, int row) {
  col_ = col;
  row_ = row;
}

void Menu::SetItemColours(std::uint8_t hot_highlighted, std::uint8_t text_highlighted,
                          std::uint8_t hot_normal, std::uint8_t text_normal,
                          std::uint8_t unselectable) {
  hot_hi_ = hot_highlighted;
  text_hi_ = text_highlighted;
  hot_lo_ = hot_normal;
  text_lo_ = text_normal;
  off_ = unselectable;
}

// Valid only after Layout has set rect_; the 1 is the bottom border.
int Menu::BodyRows() const { return rect_.height() - FrameTopRows(style_) - 1; }

void Menu::Layout() {
  int text_width = 0;
  for (const Item& item : items_)
    text_width = std::max(text_width, static_cast<int>(item.shown.size()));
  // A widest text of 10 with a gap of 2 needs 14 cells and a title of 20 needs 22, so inner
  // becomes 22.
  int inner = std::max(text_width + 2 * gap_, static_cast<int>(title_.size()) + 2);
  int width = std::min(inner + 2, Screen::kCols);
  int extra = FrameTopRows(style_) + 1;
  int height = std::min(static_cast<int>(items_.size()) + extra, Screen::kRows);
  // The caps on width and height keep both upper bounds at 1 or more, as std::clamp needs. On 80
  // columns a window 24 wide asked for at column 70 moves to 57.
  int left = std::clamp(col_, 1, Screen::kCols - width + 1);
  int top = std::clamp(row_, 1, Screen::kRows - height + 1);
  rect_ = {left, top, left + width - 1, top + height - 1};
}

void Menu::Draw(int top, int current) {
  DrawKitFrame(rect_, style_, window_, title_, close_icon_);
  int first_row = rect_.y1 + FrameTopRows(style_);
  int inner = rect_.width() - 2;
  for (int r = 0; r < BodyRows(); ++r) {
    int index = top + r;
    if (index >= static_cast<int>(items_.size())) break;
    const Item& item = items_[static_cast<std::size_t>(index)];
    bool lit = index == current;
    std::uint8_t text_attr = !item.selectable ? off_ : lit ? text_hi_ : text_lo_;
    std::uint8_t hot_attr = !item.selectable ? off_ : lit ? hot_hi_ : hot_lo_;
    std::string line(static_cast<std::size_t>(gap_), ' ');
    line += item.shown;
    // Pads the line so that the highlight spans the window, and cuts text too wide for it.
    line.resize(static_cast<std::size_t>(inner), ' ');
    int row = first_row + r;
    con_write_at(line, row, rect_.x1 + 1, text_attr);
    if (item.hot_pos >= 0 && gap_ + item.hot_pos < inner) {
      con_write_at(std::string_view(&item.shown[static_cast<std::size_t>(item.hot_pos)], 1), row,
                   rect_.x1 + 1 + gap_ + item.hot_pos, hot_attr);
    }
  }
}

int Menu::Run() {
  last_key_ = 0;
  Layout();
  under_.Save(rect_.x1, rect_.y1, rect_.x2, rect_.y2);
  int count = static_cast<int>(items_.size());
  ListCursor cursor(count, std::max(BodyRows(), 1), /*wrap=*/true);
  // active_ counts from 1, the cursor from 0.
  cursor.Set(active_ - 1);
  auto selectable = [&](int i) { return items_[static_cast<std::size_t>(i)].selectable; };
  // Moves in one direction until a selectable item is reached (at most once round).
  auto step = [&](void (ListCursor::*move)()) {
    // Without this limit a menu with no selectable item would wrap round for ever.
    for (int tries = 0; tries < count; ++tries) {
      (cursor.*move)();
      if (selectable(cursor.current())) return;
    }
  };
  if (count > 0 && !selectable(cursor.current())) step(&ListCursor::Down);

  platform::CursorShape shape = con_cursor_shape();
  con_cursor_hidden();
  int chosen = 0;
  for (;;) {
    Draw(cursor.top(), cursor.current());
    int key = con_read_code();
    // The branches below index items_ at the cursor, so an empty list must not reach them.
    if (count == 0) {
      if (key == keys::kEsc && allow_esc_) {
        last_key_ = key;
        break;
      }
      continue;
    }
    if (key == keys::kUp) {
      step(&ListCursor::Up);
    } else if (key == keys::kDown) {
      step(&ListCursor::Down);
    } else if (key == keys::kHome) {
      cursor.Home();
      // After a jump the search turns back into the list: down from Home and PageUp, up from End
      // and PageDown.
      if (!selectable(cursor.current())) step(&ListCursor::Down);
    } else if (key == keys::kEnd) {
      cursor.End();
      if (!selectable(cursor.current())) step(&ListCursor::Up);
    } else if (key == keys::kPgUp) {
      cursor.PageUp();
      if (!selectable(cursor.current())) step(&ListCursor::Down);
    } else if (key == keys::kPgDn) {
      cursor.PageDown();
      if (!selectable(cursor.current())) step(&ListCursor::Up);
    } else if (key == keys::kEnter) {
      last_key_ = key;
      chosen = items_[static_cast<std::size_t>(cursor.current())].number;
      break;
    } else if (key == keys::kEsc) {
      if (allow_esc_) {
        last_key_ = key;
        break;
      }
    } else if (key == keys::kClick || key == keys::kDoubleClick) {
      int col = con_mouse_col();
      int row = con_mouse_row();
      if (close_icon_ && OnCloseIcon(rect_, col, row)) {
        last_key_ = keys::kCloseIcon;
        break;
      }
      // With y1 at 5 and one top row, a click on row 6 is view row 0; EntryAtRow allows for the
      // scrolling.
      int entry = cursor.EntryAtRow(row - rect_.y1 - FrameTopRows(style_));
      if (entry >= 0 && col > rect_.x1 && col < rect_.x2 && selectable(entry)) {
        cursor.Set(entry);
        last_key_ = key;
        chosen = items_[static_cast<std::size_t>(entry)].number;
        break;
      }
    } else if (key >= 1 && key <= 255) {
      // The first selectable item wins when two share a hot key; ASCII case does not matter and 0
      // means no key.
      auto hit = std::find_if(items_.begin(), items_.end(), [key](const Item& item) {
        return item.selectable && item.hot_key != 0 && UpperAscii(item.hot_key) == UpperAscii(key);
      });
      if (hit != items_.end()) {
        last_key_ = key;
        chosen = hit->number;
        cursor.Set(static_cast<int>(hit - items_.begin()));
        break;
      }
    }
  }
  under_.Restore();
  con_set_cursor_shape(shape);
  return chosen;
}

}  // namespace zelk::uikit
