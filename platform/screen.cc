/*
 * Maps 1-based positions onto one row-major array of 2000 cells, with (80, 25) at index 1999. The
 * range is checked before an index is used.
 */
#include "platform/screen.h"

namespace zelk::platform {
namespace {
bool OnScreen(int col, int row) {
  return col >= 1 && col <= Screen::kCols && row >= 1 && row <= Screen::kRows;
}
}  // namespace

Cell Screen::Get(int col, int row) const {
  if (!OnScreen(col, row)) return Cell{};
  return cells_[(row - 1) * kCols + (col - 1)];
}

void Screen::Put(int col, int row, Cell cell) {
  if (!OnScreen(col, row)) return;
  cells_[(row - 1) * kCols + (col - 1)] = cell;
}

void Screen::PutText(int col, int row, const char* text, int length, std::uint8_t attr) {
  if (col < 1 || row < 1 || col > kCols || row > kRows) return;
  int index = (row - 1) * kCols + (col - 1);
  // Four bytes from (79, 1) fill indexes 78 to 81, so the last two land in row 2.
  for (int i = 0; i < length && index < kCells; ++i, ++index) {
    cells_[index] = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

}  // namespace zelk::platform
