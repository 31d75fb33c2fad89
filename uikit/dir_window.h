#ifndef ZELK_UIKIT_DIR_WINDOW_H_
#define ZELK_UIKIT_DIR_WINDOW_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/file_masks.h"
#include "uikit/kit_frame.h"
#include "uikit/saved_cells.h"

namespace zelk::uikit {

// A file selection window over the current directory: the files that match the masks, one
// per row (name, size, date), sorted by name, with a highlight bar.
//
// Run() lets the user move the bar with Up/Down, Home/End and PgUp/PgDn (the list scrolls
// when it is longer than the window) and ends: with the highlighted file on Enter or F10;
// with a file that the user clicks or double-clicks; without one on Esc or a click on the
// close icon (keys::kCloseIcon). An empty list shows the line "No matching files found"; choosing
// it gives no file. The current directory is never changed.
class DirWindow {
 public:
  void SetColours(const KitColours& colours) { colours_ = colours; }
  // Corners of the window, frame included.
  void SetCoords(int x1, int y1, int x2, int y2) { rect_ = {x1, y1, x2, y2}; }
  void SetFrameStyle(int style) { style_ = style; }
  // Blank-separated masks ("*.DOC *.TXT *."). Hidden files are listed, directories never.
  void SetMasks(std::string_view masks) { masks_ = std::string(masks); }
  // Replaces the default title (the directory path followed by the masks).
  void SetTitle(std::string_view title) {
    title_ = std::string(title);
    has_title_ = true;
  }
  // Sorts the list by name (base name, then extension, ignoring case), ascending; without
  // it the files come in the directory's own order.
  void SortByName() { sort_by_name_ = true; }

  // Draws the window and runs it until it ends; returns the key that ended it. The window
  // stays on the screen until Remove().
  int Run();
  // Puts back what the window covered.
  void Remove() { under_.Restore(); }

  // The chosen file's full name (directory path, "/", name); empty when none was chosen.
  std::string ChosenName() const { return chosen_; }
  int LastKey() const { return last_key_; }
  // The listed files of the last Run, in their order.
  const std::vector<FileEntry>& files() const { return files_; }

 private:
  void Draw(int top, int current);
  int ListRows() const { return rect_.height() - 2; }

  KitColours colours_{0x17, 0x17, 0x1F, 0x1F};
  KitRect rect_{4, 3, 78, 20};
  int style_ = kKitFrameDoubleSides;
  std::string masks_ = "*.*";
  std::string title_;
  bool has_title_ = false;
  bool sort_by_name_ = false;
  std::string directory_;
  std::vector<FileEntry> files_;
  std::string chosen_;
  int last_key_ = 0;
  SavedCells under_;
};

}  // namespace zelk::uikit

#endif  // ZELK_UIKIT_DIR_WINDOW_H_
