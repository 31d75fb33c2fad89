#include "converter/testing/convert_bytes.h"

#include "converter/conversion_state.h"
#include "converter/testing/memory_files.h"

namespace zelk::converter {
namespace {

// Closes both conversion files after a failure, ignoring their own failures.
void CloseConversionFilesQuietly(ConversionState& state) {
  try {
    state.input.Close();
  } catch (...) {
  }
  try {
    state.output.Close();
  } catch (...) {
  }
}

}  // namespace

std::string ConvertBytes(std::string_view input, std::string_view input_type,
                         std::string_view subject, ConversionResult* result,
                         std::size_t read_piece) {
  MemoryFiles files;
  files.SetReadPiece(read_piece);
  files.Put("download", std::string(input));
  ConversionResult counts{};
  ConversionState state;
  try {
    OpenConversionFiles(state, "download", "OUT.ZEX");
    StartConversion(state, subject);
    NoProgress progress;
    counts = RunConversion(state, input_type, progress);
  } catch (...) {
    // The descriptors belong to the memory files: close them while those are in use.
    CloseConversionFilesQuietly(state);
    throw;
  }
  if (result != nullptr) *result = counts;
  return files.Get("OUT.ZEX");
}

}  // namespace zelk::converter
