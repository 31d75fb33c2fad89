#ifndef ZELK_COMMON_TERMINAL_TEXT_H_
#define ZELK_COMMON_TERMINAL_TEXT_H_

// Message lines that carry file names or other text from outside go to a terminal only in a
// form that cannot drive it: a name holding ESC ] 0 ; ... BEL would retitle the window, ESC [ 2 J
// clear it, a newline forge a second message line. A pipe or a file gets the bytes as they are.

#include <string>
#include <string_view>

namespace zelk {

// `text` with every byte that a terminal would act on written as a backslash escape, in the
// manner of GNU ls -b: \a \b \t \n \v \f \r for those controls, \e for ESC, and three octal
// digits for every other C0 byte, DEL, each byte of a C1 control (U+0080 to U+009F in UTF-8)
// and every byte that is not part of well-formed UTF-8. Printable ASCII, the backslash among
// it (so DOS names such as ..\DEMO read unchanged), and well-formed UTF-8 outside C1 pass
// through.
std::string EscapeControls(std::string_view text);

// EscapeControls(text) when `fd` is a terminal, else `text` unchanged.
std::string TextForDescriptor(std::string_view text, int fd);

}  // namespace zelk

#endif  // ZELK_COMMON_TERMINAL_TEXT_H_
