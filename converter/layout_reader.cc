/*
 * Checks four fields of a pending record; text elsewhere counts for nothing.
 */
#include "converter/layout_reader.h"

namespace zelk::converter {

bool HoldsMainText(const PendingRecord& record) {
  return !record.A1.empty() || !record.T1.empty() || !record.PB.empty() || !record.DE.empty();
}

}  // namespace zelk::converter
