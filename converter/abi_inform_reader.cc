#include "converter/abi_inform_reader.h"

#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

enum AbiLabel : std::size_t { kAuthors, kTitle, kJournal, kTerms, kAbstract };
constexpr std::array<Label, 5> kAbiLabels = {Label("Authors:  "), Label("Title:   "),
                                             Label("Journal:  "), Label("Terms:  "),
                                             Label("Abstract: ")};

}  // namespace

void RewrapNotes(PendingRecord& record) {
  // `pending` holds the text for the next field: the rest of the field before it, one
  // blank, and the next field with its blank runs shortened. Each field is read before it
  // is written.
  Str255 pending;
  AppendBlankRunsShortened(pending, record.Notes[0]);
  for (std::size_t k = 0; k + 1 < record.Notes.size(); ++k) {
    std::size_t rest_start = 0;
    const std::size_t line_length = WrapPoint(pending, 70, rest_start);
    record.Notes[k] = pending.view().substr(0, line_length);
    pending = pending.view().substr(rest_start);
    // One blank keeps the last word of one input line apart from the next line's first.
    if (!pending.empty()) pending.push_back(' ');
    AppendBlankRunsShortened(pending, record.Notes[k + 1]);
  }
  std::size_t rest_start = 0;
  record.Notes.back() = pending.view().substr(0, WrapPoint(pending, 70, rest_start));
  record.CarryText.clear();
}

bool AbiInformReader::ReadLine(std::string_view line, LineSource& more, PendingRecord& record) {
  // Whatever label is found, its text starts after the ten-column label area.
  std::string_view text = From(line, 11);
  const LabelsFound found = FindLabels(line, kAbiLabels);
  if (found.Has(kAuthors)) {
    AddAuthorText(record, text, " ", line.size(), true);
  } else if (found.Has(kTitle)) {
    SetTitle(record, text);
  } else if (found.Has(kJournal)) {
    Str255 source(text);
    ReplaceAll(source, "Vol: ", "v");
    ReplaceAll(source, "  Iss: ", "n");
    ReplaceAll(source, "  Date:", "");
    ReplaceAll(source, " pp: ", "p. ");
    SetSource(record, source);
    record.CarryText.clear();
  } else if (found.Has(kTerms)) {
    Str255 terms(text);
    ReplaceAll(terms, "; ", "|");
    ReplaceAll(terms, " ", "-");
    ReplaceAll(terms, "|", " ");
    SetDescriptors(record, terms);
  } else if (found.Has(kAbstract)) {
    record.Notes[0] = text;
    // The next five lines are the rest of the abstract, whatever they hold. When the input
    // ends first, what was read is still wrapped.
    for (std::size_t k = 1; k < record.Notes.size(); ++k) {
      if (more.AtEnd()) break;
      record.Notes[k] = From(more.ReadLine(), 3);
    }
    RewrapNotes(record);
  }
  return false;
}

}  // namespace zelk::converter
