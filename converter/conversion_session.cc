#include "converter/conversion_session.h"

#include "converter/conversion_output.h"
#include "converter/conversion_state.h"

namespace zelk::converter {

void ConversionSession::Open(const std::string& download, const std::string& output,
                             FileKind input_kind) {
  // The ZEX text goes to a temporary that replaces the ZEX file only when complete.
  OpenReplacingConversion(state_, download, output, input_kind);
}

ConversionResult ConversionSession::Convert(std::string_view input_type, std::string_view subject,
                                            ProgressSink& progress) {
  StartConversion(state_, subject);
  return RunReplacingConversion(state_, input_type, progress);
}

}  // namespace zelk::converter
