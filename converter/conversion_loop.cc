#include "converter/conversion_loop.h"

#include <limits>

#include "common/zex_format.h"
#include "converter/record_writer.h"

namespace zelk::converter {

void ConvertLine(ConversionState& state, const Layout* layout, std::string_view line) {
  if (line.size() < 4 && HoldsMainText(state.record)) {
    WriteRecord(state);
    return;
  }
  if (layout != nullptr) layout->read_line(state, line);
}

bool ReadLongLine(ConversionState& state) {
  if (!state.input.IsOpen()) return false;
  return state.reader.ReadLongLine(state.long_line_buffer.data(),
                                   ConversionState::kLongLineCapacity);
}

ConversionResult ConvertInput(ConversionState& state, const Layout* layout,
                              ProgressSink& progress) {
  state.line_count = 0;
  char line_bytes[Str255::kCapacity];
  while (!state.reader.AtEnd()) {
    // The count stops at its largest value rather than turning negative.
    if (state.line_count < std::numeric_limits<std::int32_t>::max()) ++state.line_count;
    progress.ShowLineCount(state.line_count);
    std::string_view line = state.reader.ReadLine(line_bytes);
    state.end_label_seen = false;
    ConvertLine(state, layout, line);
    if (state.end_label_seen) WriteRecord(state);
  }
  // The last record has no boundary line after it; it is written like any other.
  if (HoldsMainText(state.record)) WriteRecord(state);
  state.output.WriteLine(zex::kSeparator);
  state.input.Close();
  state.output.Close();
  return {state.line_count, state.record_count, state.reader.characters_changed()};
}

}  // namespace zelk::converter
