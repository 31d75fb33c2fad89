#include "converter/abi_inform_reader.h"

#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

enum AbiLabel : std::size_t { kAuthors, kTitle, kJournal, kTerms, kAbstract };
constexpr std::array<Label, 5> kAbiLabels = {Label("Authors:  "), Label("Title:   "),
                                             Label("Journal:  "), Label("Terms:  "),
                                             Label("Abstract: ")};

}  // namespace

namespace {

Str255 JournalSource(std::string_view text) {
  Str255 source(text);
  ReplaceAll(source, "Vol: ", "v");
  ReplaceAll(source, "  Iss: ", "n");
  ReplaceAll(source, "  Date:", "");
  ReplaceAll(source, " pp: ", "p. ");
  return source;
}

Str255 Terms(std::string_view text) {
  Str255 terms(text);
  ReplaceAll(terms, "; ", "|");
  ReplaceAll(terms, " ", "-");
  ReplaceAll(terms, "|", " ");
  return terms;
}

// The marks of `text` once AppendBlankRunsShortened has dropped every blank that follows a
// blank.
ChangeMarks MarksWithBlankRunsShortened(std::string_view text, const ChangeMarks& marks) {
  ChangeMarks shortened;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size() && i < marks.size(); ++i) {
    if (text[i] == ' ' && i > 0 && text[i - 1] == ' ') continue;
    if (marks.test(i)) shortened.set(kept);
    ++kept;
  }
  return shortened;
}

}  // namespace

void RewrapNotes(PendingRecord& record) {
  // `pending` holds the text for the next field: the rest of the field before it, one
  // blank, and the next field with its blank runs shortened. Each field is read before it
  // is written. `marks` are pending's, kept when the record has any.
  const bool tracking = record.marks.Has(RecordMarks::kNotesBits | kCarryBit);
  auto note_marks = [&record](std::size_t k) {
    return MarksWithBlankRunsShortened(record.notes[k], record.marks[zex::kN1 + k]);
  };
  Str255 pending;
  AppendBlankRunsShortened(pending, record.notes[0]);
  ChangeMarks marks = tracking ? MarksBefore(note_marks(0), 255) : ChangeMarks();
  for (std::size_t k = 0; k + 1 < record.notes.size(); ++k) {
    std::size_t rest_start = 0;
    const std::size_t line_length = WrapPoint(pending, 70, rest_start);
    if (tracking) {
      const ChangeMarks next = note_marks(k + 1);
      record.marks.Set(zex::kN1 + k, MarksBefore(marks, line_length));
      const std::size_t rest = pending.size() - rest_start;
      marks = JoinedMarks(marks >> rest_start, rest, rest > 0 ? 1 : 0, next);
    }
    record.notes[k] = pending.view().substr(0, line_length);
    pending = pending.view().substr(rest_start);
    // One blank keeps the last word of one input line apart from the next line's first.
    if (!pending.empty()) pending.push_back(' ');
    AppendBlankRunsShortened(pending, record.notes[k + 1]);
  }
  SetLastNote(record, pending, marks, tracking);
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
    SetSourceThrough(record, text, JournalSource);
    record.CarryText.clear();
  } else if (found.Has(kTerms)) {
    SetDescriptorsThrough(record, text, Terms);
  } else if (found.Has(kAbstract)) {
    record.notes[0] = text;
    // Each line's marks are taken before the next line is read.
    const ChangeMarks marks = MarksOf(record, text);
    if (Tracking(record, marks, MarkBit(zex::kN1))) record.marks.Set(zex::kN1, marks);
    // The next five lines are the rest of the abstract, whatever they hold. When the input
    // ends first, what was read is still wrapped.
    for (std::size_t k = 1; k < record.notes.size(); ++k) {
      if (more.AtEnd()) break;
      const std::string_view note = From(more.ReadLine(), 3);
      const ChangeMarks note_marks = MarksOf(record, note);
      if (Tracking(record, note_marks, MarkBit(zex::kN1 + k))) {
        record.marks.Set(zex::kN1 + k, note_marks);
      }
      record.notes[k] = note;
    }
    RewrapNotes(record);
  }
  return false;
}

}  // namespace zelk::converter
