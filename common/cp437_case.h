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

}  // namespace zelk

#endif  // ZELK_COMMON_CP437_CASE_H_
