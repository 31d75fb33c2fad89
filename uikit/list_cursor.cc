/*
 * Keeps a list's highlight and scroll position in step. Moves hand their target to Set, which
 * clamps it and lets Show scroll just far enough to bring it on view. An empty list returns early,
 * as the clamp would have its upper bound below its lower.
 */
#include "uikit/list_cursor.h"

#include <algorithm>

namespace zelk::uikit {

ListCursor::ListCursor(int count, int rows, bool wrap)
    : count_(std::max(count, 0)), rows_(std::max(rows, 1)), wrap_(wrap) {}

void ListCursor::Set(int index) {
  if (count_ == 0) return;
  current_ = std::clamp(index, 0, count_ - 1);
  Show();
}

void ListCursor::Up() {
  if (count_ == 0) return;
  if (current_ > 0) {
    Set(current_ - 1);
  } else if (wrap_) {
    Set(count_ - 1);
  }
}

void ListCursor::Down() {
  if (count_ == 0) return;
  if (current_ < count_ - 1) {
    Set(current_ + 1);
  } else if (wrap_) {
    Set(0);
  }
}

void ListCursor::PageUp() {
  if (count_ == 0) return;
  top_ = std::max(top_ - rows_, 0);
  Set(current_ - rows_);
}

void ListCursor::PageDown() {
  if (count_ == 0) return;
  // Scrolling before Set shifts the view a full page: from entry 1 of 10 with 4 rows, top becomes
  // 4, where Show alone would stop at 2.
  top_ = std::clamp(top_ + rows_, 0, std::max(count_ - rows_, 0));
  Set(current_ + rows_);
}

int ListCursor::EntryAtRow(int row) const {
  if (row < 0 || row >= rows_) return -1;
  int entry = top_ + row;
  return entry < count_ ? entry : -1;
}

void ListCursor::Show() {
  if (current_ < top_) top_ = current_;
  if (current_ >= top_ + rows_) top_ = current_ - rows_ + 1;
  top_ = std::clamp(top_, 0, std::max(count_ - rows_, 0));
}

}  // namespace zelk::uikit
