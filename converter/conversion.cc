#include "converter/conversion.h"

#include "converter/conversion_loop.h"
#include "converter/conversion_state.h"
#include "converter/memory_files.h"

namespace zelk::converter {

void OpenConversionFiles(const std::string& input_name, const std::string& output_name) {
  ConversionState& state = TheConversion();
  state.input.Open(input_name);
  state.reader.Restart();
  state.output.Create(output_name);
}

void StartConversion(std::string_view subject) {
  ConversionState& state = TheConversion();
  ResetRecord(state.record);
  state.SubjectText = subject;
  state.RecordCount = 0;
  state.LineCount = 0;
  state.EndLabelSeen = false;
  state.reader.ResetCharactersChanged();
}

ConversionResult RunConversion(std::string_view input_type, ProgressSink& progress) {
  return ConvertInput(TheConversion(), InputTypeNamed(input_type), progress);
}

std::string ConvertBytes(std::string_view input, std::string_view input_type,
                         std::string_view subject, ConversionResult* result,
                         std::size_t read_piece) {
  MemoryFiles files;
  files.SetReadPiece(read_piece);
  files.Put("download", std::string(input));
  ConversionResult counts{};
  try {
    OpenConversionFiles("download", "OUT.ZEX");
    StartConversion(subject);
    NoProgress progress;
    counts = RunConversion(input_type, progress);
  } catch (...) {
    // The descriptors belong to the memory files: close them while those are in use.
    ConversionState& state = TheConversion();
    try {
      state.input.Close();
    } catch (...) {
    }
    try {
      state.output.Close();
    } catch (...) {
    }
    throw;
  }
  if (result != nullptr) *result = counts;
  return files.Get("OUT.ZEX");
}

}  // namespace zelk::converter
