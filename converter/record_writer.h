#ifndef ZELK_CONVERTER_RECORD_WRITER_H_
#define ZELK_CONVERTER_RECORD_WRITER_H_

#include "converter/conversion_state.h"
#include "converter/layout_reader.h"  // HoldsMainText

namespace zelk::converter {

// Writes the pending record to the ZEX file and resets it: the line "**", then one line per
// field that holds text (two bytes or more; SU, the subject, one or more), in the order A1,
// A2, T1, T2, T3, PB, P2, CL, SU, DE, N1 to N6, each its label and its text. A1, A2, DE and
// the notes lose their leading bytes of codes 0 to 32 (after the length test); a line is cut
// after 255 bytes. A CR in a field, which the line reader gives only in the lines of a Unix
// download (lines_may_hold_cr), is written as a blank. Counts the record in record_count, and
// the characters replaced to fit the PC set that the written texts hold in characters_changed.
// A write failure throws RuntimeError.
void WriteRecord(ConversionState& state);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_RECORD_WRITER_H_
