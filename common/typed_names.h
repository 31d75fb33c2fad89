#ifndef ZELK_COMMON_TYPED_NAMES_H_
#define ZELK_COMMON_TYPED_NAMES_H_

// File names typed on the screens. The keyboard gives PC text (code page 437); the system
// names files in the locale's encoding. A typed name becomes a path by the PC-set table that
// the screens use the other way round (Cp437FromUtf8), so a name shows as it was typed and
// the shell can name the file.

#include <string>
#include <string_view>

namespace zelk {

// How the locale's character type encodes names: UTF-8, or (any other charset) only the
// ASCII half of the PC set has a sure form.
enum class NameEncoding { kUtf8, kAsciiOnly };

// The encoding of the current LC_CTYPE locale.
NameEncoding LocaleNameEncoding();

// True when the PC character `c` typed into a name has a form in `encoding`.
inline bool TypedNameTakes(unsigned char c, NameEncoding encoding) {
  return c < 0x80 || encoding == NameEncoding::kUtf8;
}
// As above, in the current locale's encoding.
bool TypedNameTakes(unsigned char c);

// The path of a typed name: with kUtf8 each PC character of 128 or more becomes the UTF-8
// form of its glyph; ASCII, and every byte under kAsciiOnly, stays as it is.
std::string PathFromTypedName(std::string_view typed, NameEncoding encoding);
// As above, in the current locale's encoding.
std::string PathFromTypedName(std::string_view typed);

}  // namespace zelk

#endif  // ZELK_COMMON_TYPED_NAMES_H_
