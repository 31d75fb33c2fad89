#ifndef ZELK_PLATFORM_PC_ATTR_H_
#define ZELK_PLATFORM_PC_ATTR_H_

#include <cstdint>

namespace zelk::platform {

// A PC text attribute taken apart: foreground 0-15, background 0-7, bit 7 blinking.
struct PcColours {
  int fg;
  int bg;
  bool blink;
};

inline PcColours SplitAttr(std::uint8_t attr) {
  return {attr & 0x0F, (attr >> 4) & 0x07, (attr & 0x80) != 0};
}

// PC colour numbers run blue-green-red in bits 0-2, ANSI numbers red-green-blue: swap bits 0
// and 2, keep green and the intensity bit 3.
constexpr int PcToAnsi(int c) { return (c & 0xA) | (c & 1) << 2 | (c >> 2 & 1); }

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_PC_ATTR_H_
