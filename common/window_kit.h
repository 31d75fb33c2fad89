#ifndef ZELK_COMMON_WINDOW_KIT_H_
#define ZELK_COMMON_WINDOW_KIT_H_

// A stack of up to 30 framed text windows over the console; closing the top one restores
// what it covered, and the text area, text attribute and cursor of the window below.

#include <cstdint>
#include <string_view>

namespace zelk {

// The values of win_open's frame style (0 to 8; any other is taken as 0, a frame of blanks),
// shadow kind and explode arguments.
enum WindowFrame : int {
  kFrameBlank,
  kFrameSingle,
  kFrameDouble,
  kFrameDoubleHorizontal,  // double top and bottom, single sides
  kFrameDoubleVertical,    // single top and bottom, double sides
  kFrameSolid,             // 5 to 8: every frame cell the block DB, or the shades B0, B1, B2
};
// Shadow kinds 1 to 10 draw a shadow, on the left for odd kinds and on the right for even
// ones; any other draws none.
enum WindowShadow : int { kShadowNone, kShadowLeft, kShadowRight };
// Explode 1 grows the window from its centre; any other draws it at once.
enum WindowOpening : int { kOpenAtOnce, kOpenExploding };

void win_init();
void win_open(int top, int left, int height, int width, std::uint8_t text_attr,
              std::uint8_t frame_attr, int frame_style, std::uint8_t shadow_attr, int shadow_kind,
              int explode);
void win_title(int position, std::uint8_t attr, std::string_view text);
void win_write(int row, int col, std::string_view text);
void win_write_centred(int row, std::string_view text);
void win_put_text(int row, int col, std::string_view text, std::uint8_t attr);
void win_close();
std::uint8_t win_attr(int foreground, int background);
// Windows open above entry 0 (the whole screen).
int win_count();

}  // namespace zelk

#endif  // ZELK_COMMON_WINDOW_KIT_H_
