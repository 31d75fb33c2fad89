#include "converter/conversion.h"

#include "converter/conversion_loop.h"
#include "converter/conversion_state.h"

namespace zelk::converter {

void OpenConversionFiles(ConversionState& state, const std::string& input_name,
                         const std::string& output_name, FileKind input_kind) {
  state.input.Open(input_name, input_kind);
  state.reader.Restart();
  state.output.Create(output_name);
}

void StartConversion(ConversionState& state, std::string_view subject) {
  ResetRecord(state.record);
  state.SubjectText = subject;
  state.RecordCount = 0;
  state.LineCount = 0;
  state.EndLabelSeen = false;
  state.reader.ResetCharactersChanged();
}

ConversionResult RunConversion(ConversionState& state, std::string_view input_type,
                               ProgressSink& progress) {
  return ConvertInput(state, InputTypeNamed(input_type), progress);
}

}  // namespace zelk::converter
