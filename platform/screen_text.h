#ifndef ZELK_PLATFORM_SCREEN_TEXT_H_
#define ZELK_PLATFORM_SCREEN_TEXT_H_

#include <string>

#include "platform/screen.h"

namespace zelk::platform {

// The screen's characters as text lines, each ended by "\n", without colours: trailing blanks
// of every row and trailing empty rows are left out. This is what stays in the user's
// terminal after the program ends. With `unicode` the glyphs are UTF-8, as a UTF-8 terminal
// shows them; without, every byte is ASCII (the stand-ins of Cp437AsciiStandIn), as for a
// terminal outside a UTF-8 locale.
std::string ScreenAsText(const Screen& screen, bool unicode = true);

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_SCREEN_TEXT_H_
