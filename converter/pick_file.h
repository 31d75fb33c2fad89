#ifndef ZELK_CONVERTER_PICK_FILE_H_
#define ZELK_CONVERTER_PICK_FILE_H_

#include <string>
#include <string_view>

namespace zelk::converter {

// The key line the file window shows at row 25 (80 characters).
extern const std::string_view kPickFileKeyLine;

// Lets the user choose a file of the current directory that matches the blank-separated
// masks, in a file window with this title. Returns its full name (directory path and file
// name), or an empty string when the user left with Esc or the close icon (the key line is
// then wiped at once). The current directory is unchanged afterwards.
//
// The name is whole, never cut: the screens keep only 255 characters of a name, and a path
// cut there could name another file. Callers open the file under this name.
std::string PickFile(std::string_view masks, std::string_view title);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_PICK_FILE_H_
