#ifndef ZELK_CONVERTER_CONVERSION_LOOP_H_
#define ZELK_CONVERTER_CONVERSION_LOOP_H_

#include <string_view>

#include "converter/conversion.h"
#include "converter/conversion_state.h"
#include "converter/layouts.h"

namespace zelk::converter {

// Converts the whole input (state.input, open) into state.output (created): for every line
// it counts the line (line_count) and shows the count, reads the line (its first 255 bytes),
// clears end_label_seen and calls ConvertLine; for ERIC a line with the end label then ends the
// record. At the end of the input the record still pending is written when it holds A1, T1,
// PB or DE text; then the closing "**" is written and both files are closed. Without a
// layout (nullptr) the input is read and only the closing "**" is written. Read and write
// failures throw RuntimeError.
ConversionResult ConvertInput(ConversionState& state, const Layout* layout, ProgressSink& progress);

// The record-boundary test, then the reader of `layout`: a line of fewer than 4 bytes ends a
// record that holds A1, T1, PB or DE text (the line is not examined further); any other line
// goes to the reader. The reader sees the line read-only, so nothing it does reaches the
// caller. The line may be a view of the input's buffer: a reader that reads more input
// itself (an abstract) must be done with the line before it does.
void ConvertLine(ConversionState& state, const Layout* layout, std::string_view line);

// Reads the next input line into long_line_buffer (its first 1024 bytes, then a zero byte).
// Fails, without ending the program, when no file is open, when the text ends before any
// byte of a line, or when the read fails.
bool ReadLongLine(ConversionState& state);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CONVERSION_LOOP_H_
