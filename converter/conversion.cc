/*
 * Opens the files of a conversion, resets its state and hands the chosen layout to the conversion
 * loop. The calls share one ConversionState and go in this order: open, StartConversion,
 * RunConversion.
 */
#include "converter/conversion.h"

#include "converter/conversion_loop.h"
#include "converter/conversion_state.h"

namespace zelk::converter {

void OpenDownload(ConversionState& state, const std::string& input_name, FileKind input_kind) {
  state.input.Open(input_name, input_kind);
  state.reader.Restart();
}

// The download is opened first: when that throws, the ZEX file is neither created nor emptied.
void OpenConversionFiles(ConversionState& state, const std::string& input_name,
                         const std::string& output_name, FileKind input_kind) {
  OpenDownload(state, input_name, input_kind);
  state.output.Create(output_name);
}

// The marks are given a pointer to this state's own reader, so the state must stay where it is
// until the run ends.
void StartConversion(ConversionState& state, std::string_view subject) {
  ResetRecord(state.record);
  state.subject_text = subject;
  state.record_count = 0;
  state.line_count = 0;
  state.lines_may_hold_cr = false;
  state.reader.ResetCharactersChanged();
  state.characters_changed = 0;
  state.record.marks.reader = &state.reader;
}

std::vector<std::string> NoRecordsLines(std::string_view input_type,
                                        const ConversionResult& result) {
  std::vector<std::string> lines;
  if (!NoRecordsFound(result)) return lines;
  lines.push_back("No records found: is this a " + std::string(input_type) + " download?");
  if (!result.looks_like.empty()) {
    lines.push_back("It looks like a " + std::string(result.looks_like) + " download.");
  }
  return lines;
}

ConversionResult RunConversion(ConversionState& state, std::string_view input_type,
                               ProgressSink& progress) {
  return ConvertInput(state, LayoutNamed(input_type), progress);
}

}  // namespace zelk::converter
