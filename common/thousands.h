#ifndef ZELK_COMMON_THOUSANDS_H_
#define ZELK_COMMON_THOUSANDS_H_

#include <cstdint>
#include <string>

namespace zelk {

// The decimal digits of `value` in groups of three joined by ",": 1234567 -> "1,234,567",
// -1240 -> "-1,240", 999 -> "999".
std::string WithThousands(std::int64_t value);

}  // namespace zelk

#endif  // ZELK_COMMON_THOUSANDS_H_
