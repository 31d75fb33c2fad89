#ifndef ZELK_CONVERTER_ABI_INFORM_READER_H_
#define ZELK_CONVERTER_ABI_INFORM_READER_H_

#include <string_view>

#include "converter/layout_reader.h"

namespace zelk::converter {

// Converts one line of an ABI-INFORM download. Labels, searched anywhere in the line in this
// order, the first found deciding; the text is the line less its first ten bytes:
//   "Authors:  "  A1/A2: AddAuthorText(text, " ", line length, hyphens to blanks)
//   "Title:   "   T1-T3: SetTitle(text)
//   "Journal:  "  PB/P2: "Vol: "->"v", "  Iss: "->"n", "  Date:"->"", " pp: "->"p. ", SetSource
//   "Terms:  "    DE:    "; "->"|", " "->"-", "|"->" ", SetDescriptors
//   "Abstract: "  N1-N6: N1 = text; the next five input lines (less two bytes each, whatever
//                        they hold, not counted) become N2 to N6 until the input ends; then
//                        RewrapNotes.
// No line ends a record by itself.
class AbiInformReader : public LayoutReader {
 public:
  bool ReadLine(std::string_view line, LineSource& more, PendingRecord& record) override;
};

// Shortens the blank runs of N1 to N6 and wraps them again at 70: the rest of each field is
// joined, after one blank, to the front of the next; what does not fit into N6 is dropped.
void RewrapNotes(PendingRecord& record);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_ABI_INFORM_READER_H_
