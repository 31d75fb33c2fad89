/*
 * Shows a text file through a movable view held in top_ and left_, the 0-based first line and
 * column. LoadFile must succeed before Run, which saves the screen, then repeats a draw and a key
 * until a key or click ends it. Rows and Columns follow the current rectangle, so one zoom flag
 * changes paging, sideways limits and drawing together. The window stays on the screen after Run;
 * Remove or the destructor takes it away.
 */
#include "uikit/browse_window.h"

#include <algorithm>

#include "common/console.h"
#include "common/program_exit.h"
#include "common/utf8_to_cp437.h"
#include "platform/key_codes.h"

namespace zelk::uikit {

namespace keys = platform::keys;

// The view goes back to the start even when opening fails, and loaded_ then makes Run refuse to
// start.
bool BrowseWindow::LoadFile(const std::string& name) {
  loaded_ = lines_.Open(name);
  if (loaded_) title_ = " " + Cp437FromUtf8(name) + " ";  // a UTF-8 name in the PC set
  top_ = 0;
  left_ = 0;
  return loaded_;
}

void BrowseWindow::Draw() {
  const KitRect& r = rect();
  DrawKitFrame(r, style_, colours_, title_, /*close_icon=*/true);
  int columns = Columns();
  for (int row = 0; row < Rows(); ++row) {
    lines_.Line(top_ + row, &line_);
    // The length test is needed because substr throws when the start lies past the end. With left_
    // at 10 a line of 4 characters gives an empty string, and the padding below then blanks the
    // whole row, wiping older text.
    std::string shown = static_cast<int>(line_.size()) > left_
                            ? line_.substr(static_cast<std::size_t>(left_))
                            : std::string();
    shown.resize(static_cast<std::size_t>(std::max(columns, 0)), ' ');
    con_write_at(shown, r.y1 + 1 + row, r.x1 + 1, colours_.body);
  }
  // Where the view stands, on the bottom border.
  std::string where =
      " Line " + std::to_string(top_ + 1) + " Col " + std::to_string(left_ + 1) + " ";
  if (static_cast<int>(where.size()) + 4 < r.width()) {
    con_write_at(where, r.y2, r.x2 - 1 - static_cast<int>(where.size()), colours_.title);
  }
}

void BrowseWindow::PageDown() {
  std::int64_t rows = Rows();
  std::int64_t wanted = top_ + rows;
  // Never further than the page that ends with the last line.
  if (lines_.Exists(wanted + rows - 1)) {
    top_ = wanted;
  } else {
    ToLastPage();
  }
}

// The lower bound of 0 covers a file shorter than the window.
void BrowseWindow::ToLastPage() { top_ = std::max<std::int64_t>(lines_.Count() - Rows(), 0); }

int BrowseWindow::Run() {
  if (!loaded_) {
    con_write_line("totLIST error: Assign LIST before calling SHOW or GO.");
    throw ProgramExit{1};
  }
  // The whole screen is kept, so that the zoom can grow and shrink the window freely.
  under_.Save(1, 1, platform::Screen::kCols, platform::Screen::kRows);
  platform::CursorShape shape = con_cursor_shape();
  con_cursor_hidden();
  int last_key = 0;
  const int max_left = static_cast<int>(LineIndex::kMaxLine);
  for (;;) {
    Draw();
    int key = con_read_code();
    // Worked out again for each key because F5 changes the number of columns.
    int max_left_now = std::max(max_left - Columns(), 0);
    if (key == keys::kUp) {
      if (top_ > 0) --top_;
    } else if (key == keys::kDown) {
      // Tests the line just below the view, so the last line never scrolls above the bottom row.
      if (lines_.Exists(top_ + Rows())) ++top_;
    } else if (key == keys::kPgUp) {
      top_ = std::max<std::int64_t>(top_ - Rows(), 0);
    } else if (key == keys::kPgDn) {
      PageDown();
    } else if (key == keys::kCtrlPgUp) {
      top_ = 0;
    } else if (key == keys::kCtrlPgDn) {
      ToLastPage();
    } else if (key == keys::kLeft) {
      if (left_ > 0) --left_;
    } else if (key == keys::kRight) {
      if (left_ < max_left_now) ++left_;
    } else if (key == keys::kHome) {
      left_ = 0;
    } else if (key == keys::kEnd) {
      // Only lines on view count. A 255-character line in 73 columns gives 182, and lines that all
      // fit give 0.
      int longest = 0;
      for (int row = 0; row < Rows(); ++row) {
        if (lines_.Line(top_ + row, &line_))
          longest = std::max(longest, static_cast<int>(line_.size()));
      }
      left_ = std::clamp(longest - Columns(), 0, max_left_now);
    } else if (key == keys::kF5) {
      zoomed_ = !zoomed_;
      // Back to the screen as it was, then the window at its new size.
      under_.Restore();
      // Must come before the next Draw, or the saved screen would contain the window itself.
      under_.Save(1, 1, platform::Screen::kCols, platform::Screen::kRows);
      // Zooming from 73 to 78 columns lowers the limit for left_, so a view at the far right has
      // to move back.
      left_ = std::min(left_, std::max(max_left - Columns(), 0));
    } else if (key == keys::kEsc || key == keys::kF10) {
      last_key = key;
      break;
    } else if (key == keys::kClick || key == keys::kDoubleClick) {
      if (OnCloseIcon(rect(), con_mouse_col(), con_mouse_row())) {
        last_key = keys::kCloseIcon;
        break;
      }
    }
  }
  con_set_cursor_shape(shape);
  return last_key;
}

}  // namespace zelk::uikit
