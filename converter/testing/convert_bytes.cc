#include "converter/testing/convert_bytes.h"

#include "common/testing/memory_file_system.h"
#include "converter/conversion_state.h"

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
  zelk::testing::MemoryFileSystem files;
  files.SetReadPiece(read_piece);
  files.SetText("download", input);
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
  return files.FileText("OUT.ZEX");
}

}  // namespace zelk::converter
