#ifndef ZELK_CONVERTER_PICK_FILE_H_
#define ZELK_CONVERTER_PICK_FILE_H_

#include <string_view>

#include "common/short_string.h"

namespace zelk::converter {

// The key line the file window shows at row 25 (80 characters).
extern const std::string_view kPickFileKeyLine;

// Lets the user choose a file of the current directory that matches the blank-separated
// masks, in a file window with this title. Returns its full name (directory path and file
// name), or an empty string when the user left with Esc or the close icon (the key line is
// then wiped at once). The current directory is unchanged afterwards.
Str255 PickFile(std::string_view masks, std::string_view title);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_PICK_FILE_H_
