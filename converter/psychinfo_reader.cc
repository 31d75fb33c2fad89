/*
 * Picks a rule for each line by the label found in it and passes the line's text to the shared
 * functions that fill the pending record. Journal and descriptor texts go through a cleaning
 * function on the way, and a "PY:" line also takes the next line from the source. Nothing is
 * remembered between calls.
 */
#include "converter/psychinfo_reader.h"

#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

// The values are positions in kPsychInfoLabels, so both lists must keep the same order.
enum PsychInfoLabel : std::size_t { kAuthor, kTitle, kJournal, kDescriptors, kYear };
constexpr std::array<Label, 5> kPsychInfoLabels = {Label("AU:"), Label("TI:"), Label("JN:"),
                                                   Label("DE:"), Label("PY:")};

Str255 JournalSource(std::string_view text) {
  // The last ten bytes (volume, issue, pages) pass unchanged; the name before them is
  // title-cased.
  std::size_t name_length = text.size() > 10 ? text.size() - 10 : 0;
  Str255 source(text.substr(0, name_length));
  ReplaceByte(source, '-', ' ');
  TitleCase(source);
  source += text.substr(name_length);
  // Runs on the joined text, so "Vol 12" becomes "v12" in the last ten bytes too.
  ReplaceAll(source, "Vol ", "v");
  ReplaceAll(source, "  ", " ");
  return source;
}

void JournalRule(PendingRecord& record, std::string_view line) {
  std::string_view text = From(line, 5);
  SetSourceThrough(record, text, JournalSource);
  record.CarryText.clear();
}

Str255 Descriptors(std::string_view text) {
  Str255 descriptors(text);
  RemoveByte(descriptors, ';');
  return descriptors;
}

}  // namespace

bool PsychInfoReader::ReadLine(std::string_view line, LineSource& more, PendingRecord& record) {
  const LabelsFound found = FindLabels(line, kPsychInfoLabels);
  if (found.Has(kAuthor)) {
    // Starts one byte earlier than the other rules, so the blank after "AU:" stays in the text.
    AddAuthorText(record, From(line, 4), "; ", line.size(), true);
  } else if (found.Has(kTitle)) {
    SetTitle(record, From(line, 5));
  } else if (found.Has(kJournal)) {
    JournalRule(record, line);
  } else if (found.Has(kDescriptors)) {
    SetDescriptorsThrough(record, From(line, 5), Descriptors);
  } else if (found.Has(kYear)) {
    // The abstract is the line after the "PY:" line; that line's own text is not kept.
    if (more.AtEnd()) return false;
    const char* long_line = more.ReadLongLine();
    // A null line leaves the notes as they were.
    if (long_line != nullptr) FillNotesFromLongLine(record, long_line);
  }
  return false;
}

}  // namespace zelk::converter
