/*
 * Copies the cells a window will cover into one row-by-row list and later writes them back through
 * the console. Restore reuses the clipped bounds from Save to walk the list in the same order, and
 * works once per Save.
 */
#include "uikit/saved_cells.h"

#include <algorithm>
#include <string>

#include "common/console.h"

namespace zelk::uikit {

using platform::Screen;

void SavedCells::Save(int x1, int y1, int x2, int y2) {
  x1_ = std::max(x1, 1);
  y1_ = std::max(y1, 1);
  x2_ = std::min(x2, Screen::kCols);
  y2_ = std::min(y2, Screen::kRows);
  cells_.clear();
  const Screen& screen = con_screen();
  for (int row = y1_; row <= y2_; ++row) {
    for (int col = x1_; col <= x2_; ++col) cells_.push_back(screen.Get(col, row));
  }
  saved_ = true;
}

void SavedCells::Restore() {
  if (!saved_) return;
  saved_ = false;
  std::size_t i = 0;
  std::string run;
  for (int row = y1_; row <= y2_; ++row) {
    // Runs of one attribute go out as one write.
    int col = x1_;
    while (col <= x2_) {
      std::uint8_t attr = cells_[i].attr;
      int start = col;
      run.clear();
      // The column test comes first: it ends a run at the row's edge and keeps i inside cells_
      // after the last cell.
      while (col <= x2_ && cells_[i].attr == attr) {
        run.push_back(static_cast<char>(cells_[i].ch));
        ++col;
        ++i;
      }
      con_write_at(run, row, start, attr);
    }
  }
  cells_.clear();
}

}  // namespace zelk::uikit
