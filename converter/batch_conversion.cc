/*
 * Turns command-line arguments into the values a conversion needs, runs one conversion and words
 * its report. The argument helpers and the report keep no state. RunBatchConversion works on the
 * caller's ConversionState and must open its session before converting. Each of the two steps
 * passes its status to EndRunOnFailure, so a result is returned only for a run that finished.
 */
#include "converter/batch_conversion.h"

#include "common/file_seam.h"
#include "common/utf8_to_cp437.h"
#include "converter/conversion_session.h"
#include "converter/force_extension.h"
#include "converter/form_editor.h"
#include "converter/layouts.h"

namespace zelk::converter {
std::string_view BatchInputType(std::string_view word) {
  const Layout* layout = LayoutOfBatchWord(word);
  return layout != nullptr ? layout->name : std::string_view();
}

ShortString<30> BatchSubject(std::string_view text) {
  ShortString<30> cut(TrimBlanks(text));
  // The cut can leave a blank at the end, so the text is trimmed again: 29 letters, a blank and
  // "tail" are cut to 30 characters, then to the 29 letters.
  return ShortString<30>(TrimBlanks(cut.view()));
}

std::string BatchOutputName(std::string_view download, std::string_view output) {
  return ForceExtension(output.empty() ? download : output, "ZEX").str();
}

std::string DownloadPath(const std::string& download) {
  return download == "-" ? std::string("/dev/stdin") : download;
}

ConversionResult RunBatchConversion(ConversionState& state, const BatchConversion& job,
                                    ProgressSink& progress) {
  ConversionSession session(state);
  EndRunOnFailure(session.Open(DownloadPath(job.download), job.output, FileKind::kAnyFile));
  const ConversionStatus converted = session.Convert(job.input_type, job.subject, progress);
  EndRunOnFailure(converted);
  return converted.result;
}

std::vector<std::string> BatchReportLines(const BatchConversion& job,
                                          const ConversionResult& result) {
  std::vector<std::string> lines = {
      "Input file type: " + job.input_type,
      "Lines processed from input file: " + std::to_string(result.line_count),
      "Subject field in each record: " + (job.subject.empty() ? std::string("None.") : job.subject),
      "Original file: " + job.download,
      "New ZELK import file: " + job.output,
      "Records written to import file: " + std::to_string(result.records_written),
  };
  // Added only when something was replaced; otherwise the report has six lines.
  if (result.characters_changed > 0) {
    lines.push_back(std::string(kCharactersChangedLabel) +
                    std::to_string(result.characters_changed));
  }
  return lines;
}

}  // namespace zelk::converter
