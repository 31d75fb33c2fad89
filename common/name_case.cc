/*
 * Compares names byte by byte after folding A to Z, with equality resting on the same comparison
 * as the order.
 */
#include "common/name_case.h"

#include <algorithm>
#include <cstddef>

namespace zelk {

std::uint8_t LowerAscii(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The cast keeps bytes above 7F positive where char is signed, so \x80 sorts after 'z'.
    const int ca = LowerAscii(static_cast<std::uint8_t>(a[i]));
    const int cb = LowerAscii(static_cast<std::uint8_t>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace zelk
