/*
 * Finds a line's field by comparing its first four bytes with the kFields labels.
 */
#include "common/zex_format.h"

namespace zelk::zex {

int LabelAt(std::string_view line) {
  if (line.size() < kLabelLength) return -1;
  std::string_view head = line.substr(0, kLabelLength);
  for (const FieldInfo& f : kFields) {
    if (f.label == head) return f.field;
  }
  return -1;
}

}  // namespace zelk::zex
