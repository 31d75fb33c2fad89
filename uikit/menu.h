#ifndef ZELK_UIKIT_MENU_H_
#define ZELK_UIKIT_MENU_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/kit_frame.h"
#include "uikit/saved_cells.h"

namespace zelk::uikit {

// A framed pick list of items, one per row, with a highlight bar.
//
// An item's text may mark one letter with tildes ("  ~A~  ABI-Inform"): the marks are not
// shown and the letter is drawn in the hot-letter colour. Run() lets the user choose:
// Up/Down move the bar (wrapping round), Home/End and PgUp/PgDn go to the first/last item (a
// page at a time when the list is longer than the window), Enter chooses the highlighted
// item, an item's hot key in either case chooses it at once, and a left click (or double
// click) on an item chooses it. Esc ends without a choice only when allowed; a click on the
// close icon (when shown) ends without a choice with the key keys::kCloseIcon.
//
// The window is drawn on the console's screen when Run starts and removed (the cells under
// it put back) when Run ends.
class Menu {
 public:
  Menu();  // colours for the display in use (colour or monochrome)

  // `hot_key` is a character code; 0 for none. Items that cannot be chosen are skipped.
  void AddItem(std::string_view text, int number, int hot_key, bool selectable = true);
  void SetAllowEsc(bool allowed) { allow_esc_ = allowed; }
  void SetFrame(int style, std::string_view title);
  // The item (1-based position in the list) highlighted when Run starts.
  void SetActive(int position) { active_ = position; }
  // Top-left corner; the window is moved back so that it fits the screen.
  void SetPosition(int col, int row);
  void SetItemColours(std::uint8_t hot_highlighted, std::uint8_t text_highlighted,
                      std::uint8_t hot_normal, std::uint8_t text_normal, std::uint8_t unselectable);
  // Blank columns on each side of the item texts.
  void SetGap(int columns) { gap_ = columns < 0 ? 0 : columns; }
  void SetCloseIcon(bool shown) { close_icon_ = shown; }

  // Returns the number of the chosen item, or 0 when ended without a choice.
  int Run();
  // The key that ended the last Run (Enter, the hot key, a click or double click, Esc or
  // the close icon: platform/key_codes.h).
  int last_key() const { return last_key_; }
  // Where the window stood during the last Run.
  KitRect rect() const { return rect_; }

 private:
  struct Item {
    std::string shown;  // the text without the tilde marks
    int hot_pos;        // index of the marked letter in `shown`, -1 when none
    int number;
    int hot_key;
    bool selectable;
  };

  void Layout();
  void Draw(int top, int current);
  int BodyRows() const;

  std::vector<Item> items_;
  bool allow_esc_ = true;
  int style_ = kKitFrameSingle;
  std::string title_;
  int active_ = 1;
  int col_ = 1, row_ = 1;
  std::uint8_t hot_hi_ = 0x4E, text_hi_ = 0x4F, hot_lo_ = 0x1E, text_lo_ = 0x1F, off_ = 0x17;
  KitColours window_;
  int gap_ = 1;
  bool close_icon_ = true;
  int last_key_ = 0;
  KitRect rect_{1, 1, 1, 1};
  SavedCells under_;
};

}  // namespace zelk::uikit

#endif  // ZELK_UIKIT_MENU_H_
