#ifndef ZELK_CONVERTER_CONVERSION_SESSION_H_
#define ZELK_CONVERTER_CONVERSION_SESSION_H_

// One conversion of a download into a ZEX file, for the screens and the batch mode alike:
// Open (the download, and the temporary that is to replace the ZEX file), then Convert (the
// loop with the subject, the close and the rename that puts the ZEX file in place). The
// caller shows the progress through its ProgressSink and makes the report from the result
// (the screens' final report, the batch mode's lines on standard output). Nothing here
// touches the console. Every failure is a run-time error of a file (RuntimeError), which ends
// the run; an existing ZEX file then stays as it was.

#include <string>
#include <string_view>

#include "common/file_seam.h"
#include "converter/conversion.h"

namespace zelk::converter {

class ConversionSession {
 public:
  // The session works on `state`, the caller's for this run.
  explicit ConversionSession(ConversionState& state) : state_(state) {}

  // Opens the download for reading and begins the replacement of `output` (throws
  // RuntimeError "opening NAME", "creating OUTPUT"). The screens open regular files only; the
  // command line may read a pipe (`input_kind` kAnyFile).
  void Open(const std::string& download, const std::string& output,
            FileKind input_kind = FileKind::kRegularFile);

  // Converts the opened download with `subject` in every record (empty: no SU line), closes
  // both files and puts the ZEX file in place; returns the counts for the report.
  ConversionResult Convert(std::string_view input_type, std::string_view subject,
                           ProgressSink& progress);

 private:
  ConversionState& state_;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CONVERSION_SESSION_H_
