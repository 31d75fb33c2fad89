#ifndef ZELK_CONVERTER_CONVERSION_STATE_H_
#define ZELK_CONVERTER_CONVERSION_STATE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "common/line_reader.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "converter/line_source.h"
#include "converter/pending_record.h"

namespace zelk::converter {

// Everything one conversion run works on. The program that converts owns one and hands it to
// the conversion calls (converter/conversion.h).
struct ConversionState {
  PendingRecord record;
  InputFile input;
  LineReader reader{input};
  OutputFile output;
  ShortString<30> subject_text;    // the SU text of every record; empty: no SU line
  std::uint32_t record_count = 0;  // records written
  std::int32_t line_count = 0;     // lines the loop read
  // The last line a reader took as a long line (converter/line_source.h), ended by a zero
  // byte.
  std::array<char, LineSource::kLongLineCapacity + 1> long_line_buffer{};
  // What the line reader's lines are: true once it found the download a Unix text file, whose
  // lines may hold a CR (which the writer then writes as a blank). The loop sets it.
  bool lines_may_hold_cr = false;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CONVERSION_STATE_H_
