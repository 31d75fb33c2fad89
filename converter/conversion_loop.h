#ifndef ZELK_CONVERTER_CONVERSION_LOOP_H_
#define ZELK_CONVERTER_CONVERSION_LOOP_H_

#include "converter/conversion.h"
#include "converter/conversion_state.h"
#include "converter/layouts.h"

namespace zelk::converter {

// Converts the whole input (state.input, open) into state.output (created) with a new reader
// of `layout`: for every line it counts the line (line_count) and shows the count, reads the
// line (its first 255 bytes, or 1024 for a layout of long lines); when the layout's short
// lines end records, a line of fewer than 4 bytes ends a record that holds A1, T1, PB or DE
// text (the line is not examined further); any other line goes to the reader, and the record
// is written when the reader says the line ends it. At the end of the input the record still
// pending is written when the reader says so (by default when it holds A1, T1, PB or DE
// text); then the closing "**" is written and both files are closed. Without a layout
// (nullptr) the input is read and only the closing "**" is written. Read and write failures
// throw RuntimeError.
ConversionResult ConvertInput(ConversionState& state, const Layout* layout, ProgressSink& progress);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CONVERSION_LOOP_H_
