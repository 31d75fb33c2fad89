#ifndef ZELK_UIKIT_KIT_FRAME_H_
#define ZELK_UIKIT_KIT_FRAME_H_

#include <cstdint>
#include <string_view>

namespace zelk::uikit {

// The look of a kit window. Frame styles: 0 blanks, 1 single lines, 2 double lines, 3 double
// vertical sides with single horizontal lines, 4 single vertical sides with double
// horizontal lines, 5 double lines, 6 single lines with a title bar (the title on its own
// row, closed below by a double line).
inline constexpr int kKitFrameBlank = 0;
inline constexpr int kKitFrameSingle = 1;
inline constexpr int kKitFrameDouble = 2;
inline constexpr int kKitFrameDoubleSides = 3;
inline constexpr int kKitFrameDoubleTopBottom = 4;
inline constexpr int kKitFrameTitleBar = 6;

struct KitColours {
  std::uint8_t border = 0x17;
  std::uint8_t body = 0x1F;
  std::uint8_t title = 0x1E;
  std::uint8_t icons = 0x1B;
};

// A window rectangle, 1-based and inclusive, frame included.
struct KitRect {
  int x1, y1, x2, y2;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

// Rows the frame takes above the first body row (1, or 3 with a title bar).
int FrameTopRows(int style);

// The close icon "[■]" sits on the top border from column x1 + 2; clicks on its three
// cells close the window.
constexpr int kCloseIconOffset = 2;
constexpr int kCloseIconWidth = 3;
bool OnCloseIcon(const KitRect& rect, int col, int row);

// Draws the frame, fills the body with blanks in the body colour, puts the title centred on
// the top border (or in the title bar for style 6), cut to fit, and the close icon when asked.
void DrawKitFrame(const KitRect& rect, int style, const KitColours& colours, std::string_view title,
                  bool close_icon);

}  // namespace zelk::uikit

#endif  // ZELK_UIKIT_KIT_FRAME_H_
