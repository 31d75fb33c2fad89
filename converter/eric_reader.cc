#include "converter/eric_reader.h"

#include "converter/conversion_loop.h"
#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

enum EricLabel : std::size_t { kEnd, kAuthor, kTitle, kJournal, kNumber, kDescriptors, kIssue };
constexpr std::array<Label, 7> kEricLabels = {Label("DTN:"), Label("AU:"), Label("TI:"),
                                              Label("JN:"),  Label("AN:"), Label("DE:"),
                                              Label("IS:")};

Str255 JournalSource(std::string_view text) {
  std::size_t semicolon = text.find(';');
  // The name part runs up to and including the first semicolon; the tail keeps its case.
  std::size_t name_length = semicolon == std::string_view::npos ? 0 : semicolon + 1;
  Str255 source(text.substr(0, name_length));
  ReplaceByte(source, '-', ' ');
  TitleCase(source);
  source += text.substr(name_length);
  ReplaceAll(source, "  ", " ");
  return source;
}

void JournalRule(PendingRecord& record, std::string_view line) {
  std::string_view text = From(line, 5);
  SetSource(record, JournalSource(text), MarksThrough(text, MarksOf(record, text), JournalSource));
  record.CarryText.clear();
}

Str255 Descriptors(std::string_view text) {
  Str255 descriptors(text);
  RemoveByte(descriptors, ';');
  RemoveByte(descriptors, '*');
  return descriptors;
}

void AbstractRule(ConversionState& state) {
  if (state.reader.AtEnd()) return;
  if (!ReadLongLine(state)) return;
  FillNotesFromLongLine(state.record, state.long_line_buffer.data());
}

}  // namespace

void ReadEricLine(ConversionState& state, std::string_view line) {
  PendingRecord& record = state.record;
  LabelsFound found = FindLabels(line, kEricLabels);
  state.end_label_seen = found.Has(kEnd);
  if (found.Has(kAuthor)) {
    AddAuthorText(record, From(line, 4), " ", line.size(), true);
    return;
  }
  if (found.Has(kTitle)) {
    SetTitle(record, From(line, 5));
    return;
  }
  if (found.Has(kJournal)) {
    JournalRule(record, line);
    return;
  }
  if (found.Has(kNumber)) {
    const ChangeMarks marks = MarksOf(record, From(line, 5));
    if (Tracking(record, marks, MarkBit(zex::kCL))) record.Marks.Set(zex::kCL, marks);
    record.CL = From(line, 5);
    line = From(line, 5);  // the descriptor and abstract tests see the shortened line
    found = FindLabels(line, kEricLabels);
  }
  if (found.Has(kDescriptors)) {
    const std::string_view text = From(line, 5);
    SetDescriptors(record, Descriptors(text),
                   MarksThrough(text, MarksOf(record, text), Descriptors));
  } else if (found.Has(kIssue)) {
    AbstractRule(state);
  }
}

}  // namespace zelk::converter
