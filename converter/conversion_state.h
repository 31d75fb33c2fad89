#ifndef ZELK_CONVERTER_CONVERSION_STATE_H_
#define ZELK_CONVERTER_CONVERSION_STATE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "common/file_seam.h"
#include "common/line_reader.h"
#include "common/short_string.h"
#include "converter/conversion_output.h"
#include "converter/line_source.h"
#include "converter/pending_record.h"

namespace zelk::converter {

// Everything one conversion run works on. The program that converts owns one and hands it to
// the conversion calls (converter/conversion.h).
struct ConversionState {
  InputFile input;
  LineReader reader{input};
  OutputFile output;
  // The temporary that output is while it replaces a ZEX file (OpenReplacingConversion); a
  // temporary still pending when the state goes is removed.
  ZexReplacement replacement;
  ShortString<30> subject_text;    // the SU text of every record; empty: no SU line
  std::uint32_t record_count = 0;  // records written
  std::int32_t line_count = 0;     // lines the loop read
  // Characters replaced to fit the PC set in the text written to the ZEX file.
  std::uint64_t characters_changed = 0;
  // The last line a reader took as a long line (converter/line_source.h), ended by a zero
  // byte.
  std::array<char, LineSource::kLongLineCapacity + 1> long_line_buffer{};
  // What the line reader's lines are: true once it found the download a Unix text file, whose
  // lines may hold a CR (which the writer then writes as a blank). The loop sets it.
  bool lines_may_hold_cr = false;
  // Last: the files and counts that every line touches stay together at the front (measured
  // with zelkconv_bench).
  PendingRecord record;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CONVERSION_STATE_H_
