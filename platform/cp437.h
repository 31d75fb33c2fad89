#ifndef ZELK_PLATFORM_CP437_H_
#define ZELK_PLATFORM_CP437_H_

#include <cstdint>
#include <string>

namespace zelk::platform {

// The glyph of every code of code page 437 as a Unicode code point, the way the PC's text
// screen shows it: codes 1 to 31 and 127 are the PC's pictures (smileys, arrows, ...), not
// control characters. Code 0 shows as a blank.
extern const char32_t kCp437ToUnicode[256];

// The CP437 code of a typed Unicode character, or -1 when code page 437 has none.
int Cp437FromUnicode(char32_t code_point);

// The code among 128 to 255 that the standard code page 437 table gives this code point, or
// -1 when the table's upper half does not hold it (no look-alikes, no control pictures).
int Cp437HighCodeOf(char32_t code_point);

// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t code_point, std::string& out);

// For terminals without UTF-8: the VT100 line-drawing letter (as used by the terminal's
// alternate character set: 'l' upper-left corner, 'q' horizontal line, 'a' checker board,
// ...) that stands for a code, or 0 when there is none. Double lines fall back to single.
char Cp437AcsLetter(std::uint8_t ch);

// A plain ASCII stand-in for any code (printable ASCII stays as it is; accented letters
// lose their accents; box drawing becomes + - | =; shades become #).
char Cp437AsciiStandIn(std::uint8_t ch);

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_CP437_H_
