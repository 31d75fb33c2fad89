#ifndef ZELK_COMMON_CP437_CASE_H_
#define ZELK_COMMON_CP437_CASE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zelk {

// Upper-casing of CP437 text as DOS did it with the US country settings: a to z become A to Z,
// and the accented letters above 7F hex become their capitals (or the plain capital where
// code page 437 has no accented capital, as the DOS table does). Nothing else changes.
std::uint8_t UpperCp437(std::uint8_t c);
std::string UpperCp437(std::string_view text);

// The letters a to z alone to A to Z (and back); every other value, bytes above 7F hex and
// key codes above 255 included, is returned unchanged. For hot keys, choices and the rules of
// fields and titles that leave the accented letters as they are.
constexpr int UpperAscii(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
constexpr int LowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace zelk

#endif  // ZELK_COMMON_CP437_CASE_H_
