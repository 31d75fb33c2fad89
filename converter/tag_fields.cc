#include "converter/tag_fields.h"

#include "converter/text_ops.h"

namespace zelk::converter {

std::string_view TrimTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

namespace {

// The marks DE gets when `text` (a view of the line) is added to it: its own when DE is
// empty, else joined after DE's and "; ".
[[gnu::noinline]] void MarkDescriptor(PendingRecord& record, std::string_view text) {
  const ChangeMarks marks = MarksOf(record, text);
  if (record.DE.empty()) {
    record.marks.Set(zex::kDE, marks);
  } else if (marks.any()) {
    record.marks.Set(zex::kDE, JoinedMarks(record.marks[zex::kDE], record.DE.size(), 2, marks));
  }
}

}  // namespace

void AddDescriptor(PendingRecord& record, std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && (text[first] == '*' || text[first] == ' ')) ++first;
  text = text.substr(first);
  if (text.empty()) return;
  constexpr std::size_t kRoom = 60;
  const bool fits =
      record.DE.empty() ? text.size() <= kRoom : record.DE.size() + 2 + text.size() <= kRoom;
  if (!fits) return;
  // The marks of the text as it is once its stars and blanks are gone (a replaced character
  // among them goes with them).
  if (PiecesMayHoldMarks(record) || record.marks.Has(MarkBit(zex::kDE))) {
    MarkDescriptor(record, text);
  }
  if (record.DE.empty()) {
    record.DE = text;
  } else {
    record.DE += "; ";
    record.DE += text;
  }
}

void FillNotesFromText(PendingRecord& record, std::string_view text) {
  // The pieces are views of the line: their marks come from the line reader, 70 bytes at a
  // time, so a text longer than a mark set holds keeps all of its marks.
  const bool tracking = PiecesMayHoldMarks(record) || record.marks.Has(RecordMarks::kNotesBits);
  for (std::size_t k = 0; k < record.notes.size(); ++k) {
    std::size_t rest_start = 0;
    const std::size_t length = WrapPoint(text, 70, rest_start);
    const std::string_view note = text.substr(0, length);
    if (tracking) record.marks.Set(zex::kN1 + k, MarksOf(record, note));
    record.notes[k] = note;
    text = text.substr(rest_start);
  }
}

}  // namespace zelk::converter
