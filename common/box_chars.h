#ifndef ZELK_COMMON_BOX_CHARS_H_
#define ZELK_COMMON_BOX_CHARS_H_

#include <cstdint>

namespace zelk {

// The CP437 characters a box is drawn with: both kits' frame styles are these line sets.
struct BoxChars {
  std::uint8_t top_left, top_right, bottom_left, bottom_right, vertical, horizontal;
};

namespace box {
constexpr BoxChars kBlank{' ', ' ', ' ', ' ', ' ', ' '};
constexpr BoxChars kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4};
constexpr BoxChars kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD};
// Double horizontal lines with single vertical sides, and the other way round.
constexpr BoxChars kDoubleHorizontal{0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xCD};
constexpr BoxChars kDoubleVertical{0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xC4};
// Every cell of the frame one block or shade character.
constexpr BoxChars Solid(std::uint8_t ch) { return {ch, ch, ch, ch, ch, ch}; }
}  // namespace box

}  // namespace zelk

#endif  // ZELK_COMMON_BOX_CHARS_H_
