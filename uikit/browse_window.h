#ifndef ZELK_UIKIT_BROWSE_WINDOW_H_
#define ZELK_UIKIT_BROWSE_WINDOW_H_

#include <cstdint>
#include <string>

#include "uikit/kit_frame.h"
#include "uikit/line_index.h"
#include "uikit/saved_cells.h"

namespace zelk::uikit {

// A framed window that shows a text file for reading. The file's lines are read as they are
// needed (LineIndex), so a file of any size opens at once.
//
// Keys while it runs: Up/Down a line, PgUp/PgDn a page, Left/Right a column sideways, Home
// to the first column, End to the column that shows the ends of the longest line on view,
// Ctrl-PgUp to the first line, Ctrl-PgDn to the last page, F5 toggles the zoom (the whole
// screen), Esc or F10 or a click on the close icon (keys::kCloseIcon) end it.
class BrowseWindow {
 public:
  BrowseWindow() = default;
  ~BrowseWindow() { Remove(); }
  BrowseWindow(const BrowseWindow&) = delete;
  BrowseWindow& operator=(const BrowseWindow&) = delete;

  // Opens the text file and makes its name the window title. False when it cannot be
  // opened: the window is then left without a file.
  bool LoadFile(const std::string& name);
  void SetColours(const KitColours& colours) { colours_ = colours; }
  void SetCoords(int x1, int y1, int x2, int y2) { normal_ = {x1, y1, x2, y2}; }
  void SetFrameStyle(int style) { style_ = style; }

  // Shows the window until the user ends it; returns the key that ended it. Run without a
  // file writes "totLIST error: Assign LIST before calling SHOW or GO." as a line at the
  // cursor and ends the program with exit code 1 (ProgramExit).
  int Run();
  // Puts back what the window covered (also done by the destructor).
  void Remove() { under_.Restore(); }

  // The view after Run: first line shown (0-based), first column shown (0-based), zoomed.
  std::int64_t top() const { return top_; }
  int left() const { return left_; }
  bool zoomed() const { return zoomed_; }
  const KitRect& rect() const { return zoomed_ ? kFullScreen : normal_; }

 private:
  static constexpr KitRect kFullScreen{1, 1, 80, 25};

  int Rows() const { return rect().height() - 2; }
  int Columns() const { return rect().width() - 2; }
  void Draw();
  void PageDown();
  void ToLastPage();

  LineIndex lines_;
  bool loaded_ = false;
  std::string title_;
  KitColours colours_{0x17, 0x17, 0x1F, 0x1F};
  KitRect normal_{3, 2, 77, 22};
  int style_ = kKitFrameDoubleSides;
  std::int64_t top_ = 0;
  int left_ = 0;
  bool zoomed_ = false;
  SavedCells under_;
  std::string line_;  // scratch for drawing
};

}  // namespace zelk::uikit

#endif  // ZELK_UIKIT_BROWSE_WINDOW_H_
