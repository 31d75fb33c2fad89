#include "converter/conversion_session.h"

#include "common/program_exit.h"
#include "converter/conversion_output.h"
#include "converter/conversion_state.h"

namespace zelk::converter {
namespace {

// Runs one step of the conversion engine, whose file calls report a failure by RuntimeError
// (the record loop checks nothing per line or per write), and gives its status: this is the
// one place where the engine's failures become values. A break (ProgramExit) goes on.
template <typename Step>
ConversionStatus StatusOf(Step&& step) {
  ConversionStatus status;
  try {
    step(status);
  } catch (const RuntimeError& failure) {
    status.error = failure.number;
    status.place = failure.place;
  }
  return status;
}

}  // namespace

void EndRunOnFailure(const ConversionStatus& status) {
  if (!status.ok()) throw RuntimeError(status.error, status.place);
}

ConversionStatus ConversionSession::Open(const std::string& download, const std::string& output,
                                         FileKind input_kind) {
  return StatusOf([&](ConversionStatus&) {
    // The ZEX text goes to a temporary that replaces the ZEX file only when complete.
    OpenReplacingConversion(state_, download, output, input_kind);
  });
}

ConversionStatus ConversionSession::Convert(std::string_view input_type, std::string_view subject,
                                            ProgressSink& progress) {
  return StatusOf([&](ConversionStatus& status) {
    StartConversion(state_, subject);
    status.result = RunReplacingConversion(state_, input_type, progress);
  });
}

}  // namespace zelk::converter
