#ifndef ZELK_CONVERTER_CONVERSION_H_
#define ZELK_CONVERTER_CONVERSION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_seam.h"

namespace zelk::converter {

// The front end shows each line count in its status window.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void ShowLineCount(std::int32_t line_count) = 0;
};

// A sink that shows nothing (benchmarks, tests).
class NoProgress : public ProgressSink {
 public:
  void ShowLineCount(std::int32_t) override {}
};

struct ConversionResult {
  std::int32_t line_count;        // lines the loop read ("Lines processed from input file: ")
  std::uint32_t records_written;  // records written to the ZEX file
  // Characters of UTF-8 lines replaced to fit the PC set that the ZEX file holds (the
  // report's kCharactersChangedLabel line); 0 for a download in the PC set.
  std::uint64_t characters_changed = 0;
  // The type of download the file looks like, by the marks of its first 200 lines, other
  // than the type chosen (converter/download_guess.h); empty when none.
  std::string_view looks_like = {};
};

// True when the download held at least one line and no record was written.
inline bool NoRecordsFound(const ConversionResult& result) {
  return result.line_count > 0 && result.records_written == 0;
}

// The report's lines for a conversion that found no record: "No records found: is this a
// TYPE download?" (TYPE the chosen type) and, when the file looks like another type, "It looks
// like a TYPE download."; no line when records were found or the download was empty.
std::vector<std::string> NoRecordsLines(std::string_view input_type,
                                        const ConversionResult& result);

struct ConversionState;  // converter/conversion_state.h: the files, the pending record, the counts

// Opens the download for reading (and starts its line reader). A failure throws RuntimeError
// ("opening NAME").
void OpenDownload(ConversionState& state, const std::string& input_name,
                  FileKind input_kind = FileKind::kRegularFile);

// Opens the download for reading, then creates (empties) the ZEX file and writes into it
// directly (tests, benchmarks; the programs replace a ZEX file through a temporary instead,
// converter/conversion_output.h). A failure throws
// RuntimeError ("opening NAME", "creating NAME"). The screens open regular files only; the
// command line may read a pipe (`input_kind` kAnyFile).
void OpenConversionFiles(ConversionState& state, const std::string& input_name,
                         const std::string& output_name,
                         FileKind input_kind = FileKind::kRegularFile);

// Resets the pending record and the counts for a run with this subject (at most 30 bytes are
// kept; empty means no SU line).
void StartConversion(ConversionState& state, std::string_view subject);

// Runs the conversion loop to the end of the input, writes the closing "**", closes both
// files and returns the counts; the caller then shows its final report. `input_type` is the
// name of a layout of converter/layouts.h (any other text reads the input and writes only the
// closing "**"). The record still pending at the end of the input is written too when its
// reader says so (for the CD-ROM layouts: when it holds A1, T1, PB or DE text). An I/O failure
// throws RuntimeError ("reading NAME", "writing NAME", "closing NAME"); the ZEX file is then
// incomplete.
ConversionResult RunConversion(ConversionState& state, std::string_view input_type,
                               ProgressSink& progress);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CONVERSION_H_
