#include "converter/eric_reader.h"

#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

enum EricLabel : std::size_t { kEnd, kAuthor, kTitle, kJournal, kNumber, kDescriptors, kIssue };
constexpr std::array<Label, 7> kEricLabels = {Label("DTN:"), Label("AU:"), Label("TI:"),
                                              Label("JN:"),  Label("AN:"), Label("DE:"),
                                              Label("IS:")};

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

void AbstractRule(LineSource& more, PendingRecord& record) {
  if (more.AtEnd()) return;
  const char* long_line = more.ReadLongLine();
  if (long_line != nullptr) FillNotesFromLongLine(record, long_line);
}

}  // namespace

bool EricReader::ReadLine(std::string_view line, LineSource& more, PendingRecord& record) {
  LabelsFound found = FindLabels(line, kEricLabels);
  const bool ends_record = found.Has(kEnd);
  if (found.Has(kAuthor)) {
    AddAuthorText(record, From(line, 4), " ", line.size(), true);
    return ends_record;
  }
  if (found.Has(kTitle)) {
    SetTitle(record, From(line, 5));
    return ends_record;
  }
  if (found.Has(kJournal)) {
    JournalRule(record, line);
    return ends_record;
  }
  if (found.Has(kNumber)) {
    record.CL = From(line, 5);
    line = From(line, 5);  // the descriptor and abstract tests see the shortened line
    found = FindLabels(line, kEricLabels);
  }
  if (found.Has(kDescriptors)) {
    Str255 descriptors(From(line, 5));
    RemoveByte(descriptors, ';');
    RemoveByte(descriptors, '*');
    SetDescriptors(record, descriptors);
  } else if (found.Has(kIssue)) {
    AbstractRule(more, record);
  }
  return ends_record;
}

}  // namespace zelk::converter
