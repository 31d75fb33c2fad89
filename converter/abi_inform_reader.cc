#include "converter/abi_inform_reader.h"

#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

bool Has(std::string_view line, std::string_view label) {
  return line.find(label) != std::string_view::npos;
}

}  // namespace

void RewrapNotes(PendingRecord& record) {
  std::array<Str255, PendingRecord::kNotesCount> s;
  for (std::size_t k = 0; k < s.size(); ++k) {
    s[k] = record.notes[k];
    ReplaceAll(s[k], "  ", " ");
  }
  for (std::size_t k = 0; k + 1 < s.size(); ++k) {
    WrapText(s[k], 70, record.notes[k], record.CarryText);
    if (!record.CarryText.empty()) {
      // One blank keeps the last word of one input line apart from the next line's first.
      Str255 joined = record.CarryText;
      joined += " ";
      joined += s[k + 1];
      s[k + 1] = joined;
    }
    record.CarryText.clear();
  }
  WrapText(s.back(), 70, record.notes.back(), record.CarryText);
  record.CarryText.clear();
}

void ReadAbiInformLine(ConversionState& state, std::string_view line) {
  PendingRecord& record = state.record;
  // Whatever label is found, its text starts after the ten-column label area.
  std::string_view text = From(line, 11);
  if (Has(line, "Authors:  ")) {
    AddAuthorText(record, text, " ", line.size(), true);
  } else if (Has(line, "Title:   ")) {
    SetTitle(record, text);
  } else if (Has(line, "Journal:  ")) {
    Str255 source(text);
    ReplaceAll(source, "Vol: ", "v");
    ReplaceAll(source, "  Iss: ", "n");
    ReplaceAll(source, "  Date:", "");
    ReplaceAll(source, " pp: ", "p. ");
    SetSource(record, source);
    record.CarryText.clear();
  } else if (Has(line, "Terms:  ")) {
    Str255 terms(text);
    ReplaceAll(terms, "; ", "|");
    ReplaceAll(terms, " ", "-");
    ReplaceAll(terms, "|", " ");
    SetDescriptors(record, terms);
  } else if (Has(line, "Abstract: ")) {
    record.notes[0] = text;
    // The next five lines are the rest of the abstract, whatever they hold. When the input
    // ends first, what was read is still wrapped.
    Str255 next;
    for (std::size_t k = 1; k < record.notes.size(); ++k) {
      if (state.reader.AtEnd()) break;
      state.reader.ReadLine(next);
      record.notes[k] = From(next, 3);
    }
    RewrapNotes(record);
  }
}

}  // namespace zelk::converter
