#include "converter/pending_record.h"

#include <cstring>
#include <initializer_list>

#include "common/line_reader.h"
#include "converter/text_ops.h"

namespace zelk::converter {

void ResetRecord(PendingRecord& record) {
  record.A1.clear();
  record.A2.clear();
  // One store each (a loop over their addresses costs more, once a record).
  record.T1.clear();
  record.T2.clear();
  record.T3.clear();
  record.PB.clear();
  record.P2.clear();
  record.CL.clear();
  record.DE.clear();
  record.CarryText.clear();
  for (Str255& note : record.notes) note.clear();
  static_cast<RecordProgress&>(record) = RecordProgress{};
  record.marks.Clear();  // keeps marks.reader
}

ChangeMarks MarksOfMarked(const PendingRecord& record, std::string_view piece) {
  ChangeMarks marks;
  if (record.marks.reader != nullptr) {
    record.marks.reader->ForEachChangeWithin(piece, [&marks](std::size_t at) {
      if (at < marks.size()) marks.set(at);
    });
  }
  const char* carry = record.CarryText.data();
  if (record.marks.Has(kCarryBit) && piece.data() >= carry &&
      piece.data() < carry + record.CarryText.size()) {
    const auto offset = static_cast<std::size_t>(piece.data() - carry);
    marks |= MarksBefore(record.marks[RecordMarks::kCarry], record.CarryText.size()) >> offset;
    marks = MarksBefore(marks, piece.size());
  }
  return marks;
}

ChangeMarks JoinedMarks(const ChangeMarks& left_marks, std::size_t left_size,
                        std::size_t separator_size, const ChangeMarks& right_marks) {
  ChangeMarks joined = MarksBefore(left_marks, 255);
  const std::size_t offset = left_size + separator_size;
  right_marks.ForEach([&joined, offset](std::size_t i) {
    if (i + offset < 255) joined.set(i + offset);
  });
  return joined;
}

std::size_t MarkWrap(PendingRecord& record, std::string_view text, const ChangeMarks& marks,
                     std::size_t width, zex::Field field) {
  std::size_t rest_start = 0;
  const std::size_t line_length = WrapPoint(text, width, rest_start);
  record.marks.Set(static_cast<std::size_t>(field), MarksBefore(marks, line_length));
  record.marks.Set(RecordMarks::kCarry, marks >> rest_start);
  return rest_start;
}

namespace {

// Adds one author to A2, or closes the authors with the mark when it does not fit whole.
void AddToA2(PendingRecord& record, std::string_view piece, std::string_view separator) {
  ShortString<70>& a2 = record.A2;
  constexpr std::size_t kWidth = decltype(record.A2)::kCapacity;
  if (a2.empty()) {
    a2 = piece;  // an author longer than A2 is cut
    return;
  }
  if (a2.size() + separator.size() + piece.size() <= kWidth) {
    if (separator.empty() && piece.empty()) return;  // adds nothing
    record.a2_join_starts[record.a2_join_count++] = static_cast<std::uint8_t>(a2.size());
    a2 += separator;
    a2 += piece;
    return;
  }
  record.authors_closed = true;
  // Take off the last authors, whole, until the mark fits; the first one always stays.
  const std::size_t mark = separator.size() + kAuthorsLeftOutMark.size();
  std::size_t end = a2.size();
  std::size_t joins = record.a2_join_count;
  while (end + mark > kWidth && joins > 0) end = record.a2_join_starts[--joins];
  if (end + mark > kWidth) return;
  a2.truncate(end);
  a2 += separator;
  a2 += kAuthorsLeftOutMark;
  record.a2_join_count = static_cast<std::uint8_t>(joins);
}

}  // namespace

namespace {

// The marks AddAuthorText leaves in `field` (A1 or A2), whose text was `old_size` bytes long
// before the piece with `marks` was added to it (after `separator_size` bytes, or as the
// whole text of an empty field). A2 closed by this author with the mark of authors left out
// keeps the marks of the authors it still holds; the mark has none.
[[gnu::noinline]] void MarkAuthorText(PendingRecord& record, zex::Field field, std::size_t old_size,
                                      std::size_t separator_size, const ChangeMarks& marks) {
  const ShortString<70>& text = field == zex::kA1 ? record.A1 : record.A2;
  if (field == zex::kA2 && record.authors_closed) {
    // Without room even for the mark, A2 stays as it was.
    const std::size_t mark = separator_size + kAuthorsLeftOutMark.size();
    if (text.size() >= mark && text.view().ends_with(kAuthorsLeftOutMark)) {
      record.marks.Set(field, MarksBefore(record.marks[field], text.size() - mark));
    }
    return;
  }
  if (text.size() == old_size) return;  // nothing added
  const ChangeMarks joined =
      old_size == 0 ? marks : JoinedMarks(record.marks[field], old_size, separator_size, marks);
  record.marks.Set(field, MarksBefore(joined, 70));
}

}  // namespace

void AddAuthorText(PendingRecord& record, std::string_view piece, std::string_view separator,
                   std::size_t line_length, bool hyphens_to_blanks) {
  if (record.authors_closed) return;
  // The marks follow the text from the sizes before (a blank turned hyphen keeps its place).
  const ChangeMarks marks = PiecesMayHoldMarks(record) ? MarksOf(record, piece) : ChangeMarks();
  if (!record.authors_in_a2 && record.A1.size() + line_length <= 70) {
    const std::size_t old_size = record.A1.size();
    if (record.A1.empty()) {
      record.A1 = piece;
    } else {
      record.A1 += separator;
      record.A1 += piece;
    }
    if (marks.any()) MarkAuthorText(record, zex::kA1, old_size, separator.size(), marks);
  } else {
    record.authors_in_a2 = true;
    const std::size_t old_size = record.A2.size();
    AddToA2(record, piece, separator);
    if (marks.any() || (record.authors_closed && record.marks.Has(MarkBit(zex::kA2)))) {
      MarkAuthorText(record, zex::kA2, old_size, separator.size(), marks);
    }
  }
  if (hyphens_to_blanks) {
    for (ShortString<70>* author : {&record.A1, &record.A2}) {
      for (std::size_t i = 0; i < author->size(); ++i) {
        if ((*author)[i] == '-') (*author)[i] = ' ';
      }
    }
  }
}

// The marks SetTitle leaves: T1 to T3 as far as the text reaches them, CarryText none.
void MarkTitle(PendingRecord& record, std::string_view text, ChangeMarks marks) {
  const zex::Field lines[] = {zex::kT1, zex::kT2, zex::kT3};
  for (zex::Field field : lines) {
    if (field != zex::kT1 && text.empty()) break;
    std::size_t rest_start = 0;
    const std::size_t line_length = WrapPoint(text, 70, rest_start);
    record.marks.Set(field, MarksBefore(marks, line_length));
    marks >>= rest_start;
    text = text.substr(rest_start < text.size() ? rest_start : text.size());
  }
  record.marks.Set(RecordMarks::kCarry, ChangeMarks());
}

void SetTitle(PendingRecord& record, std::string_view text) {
  const ChangeMarks marks = MarksOf(record, text);
  constexpr std::uint32_t kTargets =
      MarkBit(zex::kT1) | MarkBit(zex::kT2) | MarkBit(zex::kT3) | kCarryBit;
  if (Tracking(record, marks, kTargets)) MarkTitle(record, text, marks);
  WrapText(text, 70, record.T1, record.CarryText);
  record.TitleSeen = true;
  if (!record.CarryText.empty()) WrapText(record.CarryText, 70, record.T2, record.CarryText);
  if (!record.CarryText.empty()) WrapText(record.CarryText, 70, record.T3, record.CarryText);
  record.CarryText.clear();
}

void SetSource(PendingRecord& record, std::string_view text) {
  SetSource(record, text, MarksOf(record, text));
}

void SetSource(PendingRecord& record, std::string_view text, const ChangeMarks& marks) {
  constexpr std::uint32_t kTargets = MarkBit(zex::kPB) | MarkBit(zex::kP2) | kCarryBit;
  if (Tracking(record, marks, kTargets)) {
    const std::size_t rest_start = MarkWrap(record, text, marks, 70, zex::kPB);
    if (rest_start < text.size()) {
      record.marks.Set(zex::kP2, MarksBefore(record.marks[RecordMarks::kCarry], 70));
    }
  }
  WrapText(text, 70, record.PB, record.CarryText);
  if (!record.CarryText.empty()) record.P2 = record.CarryText.view().substr(0, 70);
}

void SetDescriptors(PendingRecord& record, std::string_view text) {
  SetDescriptors(record, text, MarksOf(record, text));
}

void SetDescriptors(PendingRecord& record, std::string_view text, const ChangeMarks& marks) {
  if (Tracking(record, marks, MarkBit(zex::kDE) | kCarryBit)) {
    MarkWrap(record, text, marks, 60, zex::kDE);
    record.marks.Set(RecordMarks::kCarry, ChangeMarks());
  }
  WrapText(text, 60, record.DE, record.CarryText);
  record.CarryText.clear();
}

void SetLastNote(PendingRecord& record, const Str255& pending, const ChangeMarks& marks,
                 bool tracking) {
  std::size_t rest_start = 0;
  const std::size_t last_length = WrapPoint(pending, 70, rest_start);
  if (tracking) {
    record.marks.Set(zex::kN6, MarksBefore(marks, last_length));
    record.marks.Set(RecordMarks::kCarry, ChangeMarks());
  }
  record.notes.back() = pending.view().substr(0, last_length);
  record.CarryText.clear();
}

void FillNotesFromLongLine(PendingRecord& record, const char* long_line) {
  constexpr std::size_t kSkipped = 4;
  constexpr std::size_t kChunk = 80;
  constexpr std::size_t kUsed = kSkipped + kChunk * PendingRecord::kNotesCount;
  // Only the first 484 bytes are used: the search for the end stops there.
  std::string_view text(long_line, strnlen(long_line, kUsed));
  text = text.size() > kSkipped ? text.substr(kSkipped) : std::string_view();
  auto chunk = [&](std::size_t k) {
    const std::size_t first = k * kChunk;
    return first < text.size() ? text.substr(first, kChunk) : std::string_view();
  };
  // `pending` holds the text for the next field: the rest of the field before it joined
  // directly to the next chunk (the chunks are consecutive pieces of one line).
  Str255 pending(chunk(0));
  // The marks of `pending`, kept beside it when the long line (or the record) has any.
  ChangeMarks marks = MarksOf(record, chunk(0));
  const bool tracking =
      Tracking(record, marks, RecordMarks::kNotesBits | kCarryBit) ||
      (record.marks.reader != nullptr && record.marks.reader->ChangesWithin(text) > 0);
  for (std::size_t k = 0; k + 1 < record.notes.size(); ++k) {
    std::size_t rest_start = 0;
    const std::size_t line_length = WrapPoint(pending, 70, rest_start);
    if (tracking) {
      record.marks.Set(zex::kN1 + k, MarksBefore(marks, line_length));
      marks >>= rest_start;
      marks = JoinedMarks(marks, pending.size() - rest_start, 0, MarksOf(record, chunk(k + 1)));
    }
    record.notes[k] = pending.view().substr(0, line_length);
    pending = pending.view().substr(rest_start);
    pending += chunk(k + 1);
  }
  SetLastNote(record, pending, marks, tracking);
}

}  // namespace zelk::converter
