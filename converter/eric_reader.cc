#include "converter/eric_reader.h"

#include "converter/conversion_loop.h"
#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

bool Has(std::string_view line, std::string_view label) {
  return line.find(label) != std::string_view::npos;
}

void JournalRule(PendingRecord& record, std::string_view line) {
  std::string_view text = From(line, 5);
  std::size_t semicolon = text.find(';');
  // The name part runs up to and including the first semicolon; the tail keeps its case.
  std::size_t name_length = semicolon == std::string_view::npos ? 0 : semicolon + 1;
  Str255 source(text.substr(0, name_length));
  ReplaceByte(source, '-', ' ');
  TitleCase(source);
  source += text.substr(name_length);
  ReplaceAll(source, "  ", " ");
  SetSource(record, source);
  record.CarryText.clear();
}

void AbstractRule(ConversionState& state) {
  if (state.reader.AtEnd()) return;
  if (!ReadLongLine(state)) return;
  FillNotesFromLongLine(state.record, state.long_line_buffer.data());
}

}  // namespace

void ReadEricLine(ConversionState& state, std::string_view line) {
  PendingRecord& record = state.record;
  state.end_label_seen = Has(line, "DTN:");
  if (Has(line, "AU:")) {
    AddAuthorText(record, From(line, 4), " ", line.size(), true);
    return;
  }
  if (Has(line, "TI:")) {
    SetTitle(record, From(line, 5));
    return;
  }
  if (Has(line, "JN:")) {
    JournalRule(record, line);
    return;
  }
  if (Has(line, "AN:")) {
    record.cl = From(line, 5);
    line = From(line, 5);  // the descriptor and abstract tests see the shortened line
  }
  if (Has(line, "DE:")) {
    Str255 descriptors(From(line, 5));
    RemoveByte(descriptors, ';');
    RemoveByte(descriptors, '*');
    SetDescriptors(record, descriptors);
  } else if (Has(line, "IS:")) {
    AbstractRule(state);
  }
}

}  // namespace zelk::converter
