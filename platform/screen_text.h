#ifndef ZELK_PLATFORM_SCREEN_TEXT_H_
#define ZELK_PLATFORM_SCREEN_TEXT_H_

#include <string>

#include "platform/screen.h"

namespace zelk::platform {

// The screen's characters as UTF-8 text lines, each ended by "\n", without colours: trailing
// blanks of every row and trailing empty rows are left out. This is what stays in the user's
// terminal after the program ends.
std::string ScreenAsText(const Screen& screen);

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_SCREEN_TEXT_H_
