#ifndef ZELK_COMMON_NAME_CASE_H_
#define ZELK_COMMON_NAME_CASE_H_

// Letter case in file names. DOS ignored it, so wherever the programs compare file names
// (existence tests, finding a database's files, mask matching and sorting in the file picker)
// they fold a to z only: the accented letters of the PC set are names' bytes like any other.

#include <cstdint>
#include <string_view>

namespace zelk {

// `c` with A to Z made a to z; every other byte as it is.
std::uint8_t LowerAscii(std::uint8_t c);

// Whether the two names are the same but for letter case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The order of the two names, letter case ignored: negative, 0 or positive as `a` comes
// before, with or after `b` (a name that starts another comes first).
int CompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zelk

#endif  // ZELK_COMMON_NAME_CASE_H_
