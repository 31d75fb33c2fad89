#ifndef ZELK_CONVERTER_PSYCHINFO_READER_H_
#define ZELK_CONVERTER_PSYCHINFO_READER_H_

#include <string_view>

#include "converter/layout_reader.h"

namespace zelk::converter {

// Converts one line of a PSYCHINFO download. Searched anywhere in the line, in order, the
// first found deciding:
//   "AU:"  A1/A2: AddAuthorText(line less 3 bytes, "; ", line length, hyphens to blanks)
//   "TI:"  T1-T3: SetTitle(line less 4 bytes)
//   "JN:"  PB/P2: all but the last ten bytes title-cased with hyphens as blanks, "Vol "->"v",
//                 blank runs shortened, SetSource
//   "DE:"  DE:    line less 4 bytes, without ";", SetDescriptors
//   "PY:"  N1-N6: the next input line (not counted) read long and put into the notes by
//                 FillNotesFromLongLine, unless the input is at its end.
// No line ends a record by itself.
class PsychInfoReader : public LayoutReader {
 public:
  bool ReadLine(std::string_view line, LineSource& more, PendingRecord& record) override;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_PSYCHINFO_READER_H_
