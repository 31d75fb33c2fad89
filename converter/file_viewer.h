#ifndef ZELK_CONVERTER_FILE_VIEWER_H_
#define ZELK_CONVERTER_FILE_VIEWER_H_

#include <string_view>

#include "converter/front_end_state.h"

namespace zelk::converter {

// The key line shown at row 25 while a file is viewed (80 characters).
extern const std::string_view kViewerKeyLine;

// The "View a file" menu action: the user picks a file (*.DOC *.TXT *.ZEX *.) and reads it
// in a browse window; then the key line is wiped and the caller shows the menu again.
void ViewFile(FrontEndState& state);

// True when the name is not empty and names an existing file that is not a directory, a FIFO
// or a device.
bool FileExists(std::string_view name);

// The PC video modes BrowseFile tells apart: 80x25 colour text and 80x25 monochrome text.
inline constexpr int kVideoModeColourText = 3;
inline constexpr int kVideoModeMonochrome = 7;

// Shows the text file in a browse window until the user closes it. `mode` is a video mode:
// kVideoModeMonochrome forces the monochrome colours (so does a monochrome display); the
// converter passes kVideoModeColourText. A file that
// exists but cannot be opened ends the program with the "totLIST error: " line and exit
// code 1.
void BrowseFile(std::string_view name, int mode);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_FILE_VIEWER_H_
