#ifndef ZELK_PLATFORM_SCREEN_H_
#define ZELK_PLATFORM_SCREEN_H_

#include <array>
#include <cstdint>

namespace zelk::platform {

// One cell of the PC text screen: a CP437 character byte and a PC attribute byte
// (background bits 4-6, foreground bits 0-3, bit 7 blinking).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { kNormal, kBlock, kHidden };

// The in-memory 80 x 25 text screen, row-major like video memory. Positions are 1-based
// (column 1..80, row 1..25). Everything that draws writes here; a Terminal shows it.
class Screen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  static constexpr int kCells = kCols * kRows;

  // Out-of-range positions read as a blank cell and ignore writes.
  Cell Get(int col, int row) const;
  void Put(int col, int row, Cell cell);
  // Writes bytes from (col, row) on, continuing on the next row past column 80 as video
  // memory does; cells past the last one are dropped.
  void PutText(int col, int row, const char* text, int length, std::uint8_t attr);

  const std::array<Cell, kCells>& cells() const { return cells_; }
  std::array<Cell, kCells>& cells() { return cells_; }

  int cursor_col = 1;
  int cursor_row = 1;
  CursorShape cursor_shape = CursorShape::kNormal;

 private:
  std::array<Cell, kCells> cells_{};
};

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_SCREEN_H_
