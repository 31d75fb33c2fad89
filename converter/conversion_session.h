#ifndef ZELK_CONVERTER_CONVERSION_SESSION_H_
#define ZELK_CONVERTER_CONVERSION_SESSION_H_

// One conversion of a download into a ZEX file, for the screens and the batch mode alike:
// Open (the download, and the temporary that is to replace the ZEX file), then Convert (the
// loop with the subject, the close and the rename that puts the ZEX file in place). The
// caller shows the progress through its ProgressSink and makes the report from the result
// (the screens' final report, the batch mode's lines on standard output). Nothing here
// touches the console or ends the run: each step returns its status, and a failed file call
// is a status value with its errno and place, which the caller turns into the program's
// run-time error at its edge (EndRunOnFailure). An existing ZEX file stays as it was after
// every failure. A break (a signal, Ctrl-C) still ends the run by ProgramExit from the file
// calls: it is the program's end, not a result of the conversion.

#include <string>
#include <string_view>

#include "common/file_seam.h"
#include "converter/conversion.h"

namespace zelk::converter {

// How a step of the session ended. `error` is 0 when it succeeded; otherwise the errno of the
// file call that failed, and `place` names the call and the file as the program's run-time
// error does: "opening NAME", "creating OUT.ZEX", "reading NAME", "writing OUT.ZEX",
// "closing OUT.ZEX", "renaming TEMPORARY to OUT.ZEX", "syncing the folder of OUT.ZEX".
// `result` holds the counts after a Convert that succeeded.
struct ConversionStatus {
  int error = 0;
  std::string place;
  ConversionResult result{};

  bool ok() const { return error == 0; }
};

// Ends the run with the run-time error (RuntimeError{error, place}) a failed status stands
// for, which the program's outer guard reports; nothing happens for a status that succeeded.
void EndRunOnFailure(const ConversionStatus& status);

class ConversionSession {
 public:
  // The session works on `state`, the caller's for this run.
  explicit ConversionSession(ConversionState& state) : state_(state) {}

  // Opens the download for reading and begins the replacement of `output`. The screens open
  // regular files only; the command line may read a pipe (`input_kind` kAnyFile).
  ConversionStatus Open(const std::string& download, const std::string& output,
                        FileKind input_kind = FileKind::kRegularFile);

  // Converts the opened download with `subject` in every record (empty: no SU line), closes
  // both files and puts the ZEX file in place; the status holds the counts for the report.
  ConversionStatus Convert(std::string_view input_type, std::string_view subject,
                           ProgressSink& progress);

 private:
  ConversionState& state_;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CONVERSION_SESSION_H_
