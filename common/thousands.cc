/*
 * Copies the decimal digits from left to right and puts a comma wherever a multiple of three
 * digits remains.
 */
#include "common/thousands.h"

namespace zelk {

std::string WithThousands(std::int64_t value) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For 1234567 the commas fall at i = 1 and i = 4, with 6 and 3 digits left.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace zelk
