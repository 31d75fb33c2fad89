#include "converter/medline_reader.h"

#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

bool Has(std::string_view line, std::string_view label) {
  return line.find(label) != std::string_view::npos;
}

bool BeginsWithTwoBlanks(std::string_view line) {
  return line.size() >= 2 && line[0] == ' ' && line[1] == ' ';
}

// CarryText, one blank and the text; a carried single byte is dropped.
Str255 AfterCarry(const PendingRecord& record, std::string_view text) {
  Str255 joined;
  if (record.CarryText.size() > 1) {
    joined = record.CarryText;
    joined += " ";
  }
  joined += text;
  return joined;
}

}  // namespace

void ReadMedlineLine(ConversionState& state, std::string_view line) {
  PendingRecord& record = state.record;
  const std::size_t received_length = line.size();
  // A title continuation follows the title line (or the first continuation) directly;
  // a continuation of any other field must not be taken for title text.
  const bool after_title = record.previous_line_was_title;
  const bool after_title2 = record.previous_line_was_title2;
  record.previous_line_was_title = false;
  record.previous_line_was_title2 = false;

  if (Has(line, "AU  -")) {
    AddAuthorText(record, From(line, 7), "; ", received_length, false);
    return;
  }
  if (Has(line, "TI  -")) {
    line = From(line, 7);
    WrapText(line, 70, record.t1, record.CarryText);
    record.TitleSeen = true;
    record.previous_line_was_title = true;
  }
  if (BeginsWithTwoBlanks(line)) {
    if (record.TitleSeen && !record.TitleLine2Taken && after_title) {
      Str255 text = AfterCarry(record, From(line, 7));
      record.TitleLine2Taken = true;
      WrapText(text, 70, record.t2, record.CarryText);
      record.previous_line_was_title2 = true;
      return;
    }
    if (record.TitleLine2Taken && !record.TitleLine3Taken && after_title2) {
      record.t3 = AfterCarry(record, From(line, 7));
      record.TitleLine3Taken = true;
      record.CarryText.clear();
      return;
    }
  }
  if (Has(line, "MH  -")) {
    Str255 heading(From(line, 7));
    ReplaceByte(heading, ' ', '-');
    long room_test = static_cast<long>(received_length) - 7 + static_cast<long>(record.de.size());
    if (room_test < 60) {
      record.de += " ";
      record.de += heading;
    }
    return;
  }
  if (Has(line, "SO  -")) SetSource(record, From(line, 7));
}

}  // namespace zelk::converter
