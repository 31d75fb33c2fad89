#ifndef ZELK_UIKIT_SAVED_CELLS_H_
#define ZELK_UIKIT_SAVED_CELLS_H_

#include <vector>

#include "platform/screen.h"

namespace zelk::uikit {

// The cells of a screen rectangle, kept so that a kit window can put back what it covered.
// Positions are 1-based and clipped to the screen.
class SavedCells {
 public:
  // Copies the rectangle (x1, y1)-(x2, y2) from the console's screen; a previous copy is
  // dropped without being restored.
  void Save(int x1, int y1, int x2, int y2);
  // Writes the copy back (through the console, so the terminal is told) and forgets it.
  // Nothing happens when nothing is saved.
  void Restore();
  bool saved() const { return saved_; }

 private:
  bool saved_ = false;
  int x1_ = 1, y1_ = 1, x2_ = 0, y2_ = 0;
  std::vector<platform::Cell> cells_;
};

}  // namespace zelk::uikit

#endif  // ZELK_UIKIT_SAVED_CELLS_H_
