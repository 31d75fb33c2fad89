#ifndef ZELK_CONVERTER_BATCH_CONVERSION_H_
#define ZELK_CONVERTER_BATCH_CONVERSION_H_

// The conversion run from the command line: the same conversion code as the screens, with the
// choices the screens ask for given as arguments, and the ZEX file replaced as the screens
// replace it (converter/conversion_output.h): written under a temporary name that takes the
// output's name only when the conversion is complete.

#include <string>
#include <string_view>
#include <vector>

#include "common/short_string.h"
#include "converter/conversion.h"

namespace zelk::converter {

// The name of the layout a command-line word names: one of the layout's batch words
// (converter/layouts.h) in any letter case ("medline" and "m" name MEDLINE). Empty for
// anything else.
std::string_view BatchInputType(std::string_view word);

// The subject as the screen's 30-character field would hold it: blanks at both ends removed,
// cut at 30, blanks at the end of the cut removed.
ShortString<30> BatchSubject(std::string_view text);

// The ZEX file's name: `output` with the ZEX extension forced as at the output prompt, or,
// when `output` is empty, the download's name with its extension replaced by ZEX.
std::string BatchOutputName(std::string_view download, std::string_view output);

struct BatchConversion {
  std::string input_type;  // a layout's name
  std::string subject;     // as BatchSubject gives it; empty for none
  std::string download;    // the download's name; "-" is standard input
  std::string output;      // the ZEX file, as BatchOutputName gives it
};

// The file the download is read from: "-" stands for standard input.
std::string DownloadPath(const std::string& download);

// Converts the download into the ZEX file, replacing it as the screens do
// (converter/conversion_output.h): the ZEX text goes to a temporary file in the output's
// directory, which is renamed over the output when the conversion is complete; on every other
// way out (a RuntimeError, or whatever `progress` throws to end the run) the temporary file is
// removed and an existing output file is left as it was. Failures throw RuntimeError with the
// places the conversion gives, the output's name standing for the temporary one ("writing
// OUT.ZEX"). `state` is the caller's, for this run.
ConversionResult RunBatchConversion(ConversionState& state, const BatchConversion& job,
                                    ProgressSink& progress);

// The facts of the final report, one per line, with the report's labels and no padding.
std::vector<std::string> BatchReportLines(const BatchConversion& job,
                                          const ConversionResult& result);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_BATCH_CONVERSION_H_
