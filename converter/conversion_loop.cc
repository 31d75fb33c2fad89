#include "converter/conversion_loop.h"

#include <cstring>
#include <limits>

#include "common/zex_format.h"
#include "converter/download_guess.h"
#include "converter/record_writer.h"

namespace zelk::converter {
namespace {

// The lines a reader takes itself, from the download the loop reads.
class DownloadLines : public LineSource {
 public:
  DownloadLines(ConversionState& state, DownloadGuess& guess) : state_(state), guess_(guess) {}

  bool AtEnd() override { return state_.reader.AtEnd(); }
  std::string_view ReadLine() override {
    const std::string_view line = state_.reader.ReadLine(scratch_);
    guess_.Look(line);
    return line;
  }
  const char* ReadLongLine() override {
    if (!state_.input.IsOpen()) return nullptr;
    char* buffer = state_.long_line_buffer.data();
    if (!state_.reader.ReadLongLine(buffer, kLongLineCapacity)) return nullptr;
    if (guess_.Looking()) guess_.Look(std::string_view(buffer, std::strlen(buffer)));
    return buffer;
  }

 private:
  ConversionState& state_;
  DownloadGuess& guess_;
  char scratch_[Str255::kCapacity];
};

// The loop's own read of a line of a layout of long lines: its first 1024 bytes, when it
// begins with `long_lines_begin` (or that is empty), else its first 255. A line whose end is
// in sight within its first 256 bytes is read by the ordinary read, which gives the same
// bytes (and counts the same changed characters) faster. The first line is always read long:
// the reader has not yet seen the file's kind.
std::string_view ReadLongLineOfLoop(ConversionState& state, std::string_view long_lines_begin,
                                    char (&line_bytes)[Str255::kCapacity], char* long_line_bytes) {
  const LineReader::LineEnds kind = state.reader.line_ends();
  if (kind != LineReader::LineEnds::kUndecided && !long_lines_begin.empty()) {
    if (state.input.Available() < long_lines_begin.size()) {
      // The beginning must be in the window whatever the reads' sizes. Gathering may move the
      // window's bytes: the line reader then looks at them afresh. A read failure is reported
      // by the read below.
      int error = 0;
      state.input.TryGather(long_lines_begin.size(), &error);
      state.reader.ResumeWithin(kind);
    }
    const std::size_t size = long_lines_begin.size();
    if (state.input.Available() < size ||
        std::memcmp(state.input.Data(), long_lines_begin.data(), size) != 0) {
      return state.reader.ReadLine(line_bytes);
    }
  }
  if (kind != LineReader::LineEnds::kUndecided) {
    const char line_end = kind == LineReader::LineEnds::kDos ? '\r' : '\n';
    const std::size_t available = state.input.Available();
    const std::size_t look = available < Str255::kCapacity + 1 ? available : Str255::kCapacity + 1;
    if (std::memchr(state.input.Data(), line_end, look) != nullptr) {
      return state.reader.ReadLine(line_bytes);
    }
  }
  std::size_t length = 0;
  if (state.reader.ReadLongLine(long_line_bytes, LineSource::kLongLineCapacity, &length)) {
    return std::string_view(long_line_bytes, length);
  }
  // The read failed although a byte was there: a read failure, which the next read reports
  // (it throws); a failure that does not come again leaves the line empty.
  state.input.Fill();
  return {};
}

void EndRecord(ConversionState& state, LayoutReader& reader) {
  reader.CompleteRecord(state.record);
  WriteRecord(state);
  reader.StartRecord();
}

}  // namespace

ConversionResult ConvertInput(ConversionState& state, const Layout* layout,
                              ProgressSink& progress) {
  state.line_count = 0;
  const std::unique_ptr<LayoutReader> reader = layout != nullptr ? layout->make_reader() : nullptr;
  const bool long_lines = layout != nullptr && layout->lines == Layout::Lines::kLong;
  const bool short_lines_end = layout != nullptr && layout->short_lines_end_records;
  DownloadGuess guess;
  DownloadLines more(state, guess);
  char line_bytes[Str255::kCapacity];
  char long_line_bytes[LineSource::kLongLineCapacity + 1];
  while (!state.reader.AtEnd()) {
    // The count stops at its largest value rather than turning negative.
    if (state.line_count < std::numeric_limits<std::int32_t>::max()) ++state.line_count;
    progress.ShowLineCount(state.line_count);
    const std::string_view line = long_lines ? ReadLongLineOfLoop(state, layout->long_lines_begin,
                                                                  line_bytes, long_line_bytes)
                                             : state.reader.ReadLine(line_bytes);
    state.lines_may_hold_cr = state.reader.line_ends() == LineReader::LineEnds::kUnix;
    guess.Look(line);
    if (reader == nullptr) continue;
    if (short_lines_end && line.size() < 4 && HoldsMainText(state.record)) {
      EndRecord(state, *reader);
      continue;
    }
    if (reader->ReadLine(line, more, state.record)) EndRecord(state, *reader);
  }
  // The last record has no boundary line after it; it is written like any other.
  if (reader != nullptr && reader->EndOfInput(state.record)) EndRecord(state, *reader);
  state.output.WriteLine(zex::kSeparator);
  state.input.Close();
  state.output.Close();
  ConversionResult result{state.line_count, state.record_count, state.characters_changed};
  if (NoRecordsFound(result))
    result.looks_like = guess.LooksLike(layout != nullptr ? layout->name : "");
  return result;
}

}  // namespace zelk::converter
