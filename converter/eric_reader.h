#ifndef ZELK_CONVERTER_ERIC_READER_H_
#define ZELK_CONVERTER_ERIC_READER_H_

#include <string_view>

#include "converter/layout_reader.h"

namespace zelk::converter {

// Converts one line of an ERIC download; a line in which "DTN:" occurs ends the record (after
// its other labels are applied). Searched anywhere in the line, in order:
//   "AU:"  A1/A2: AddAuthorText(line less 3 bytes, " ", line length, hyphens to blanks)
//   "TI:"  T1-T3: SetTitle(line less 4 bytes)
//   "JN:"  PB/P2: the name up to its first ";" title-cased with hyphens as blanks, blank runs
//                 shortened, SetSource
//   "AN:"  CL = line less 4 bytes; the tests below go on with that shortened line
//   "DE:"  DE:    line less 4 bytes, without ";" and "*", SetDescriptors
//   "IS:"  N1-N6: the next input line (not counted) read long and put into the notes by
//                 FillNotesFromLongLine, unless the input is at its end.
class EricReader : public LayoutReader {
 public:
  bool ReadLine(std::string_view line, LineSource& more, PendingRecord& record) override;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_ERIC_READER_H_
