#include "converter/pending_record.h"

#include <cstring>

#include "common/line_reader.h"
#include "converter/text_ops.h"

namespace zelk::converter {

void ResetRecord(PendingRecord& record) {
  record.A1.clear();
  record.A2.clear();
  record.T1.clear();
  record.T2.clear();
  record.T3.clear();
  record.PB.clear();
  record.P2.clear();
  record.CL.clear();
  record.DE.clear();
  for (Str255& note : record.Notes) note.clear();
  record.CarryText.clear();
  record.TitleSeen = false;
  record.TitleLine2Taken = false;
  record.TitleLine3Taken = false;
  record.PreviousLineWasTitle = false;
  record.PreviousLineWasTitle2 = false;
  record.Marks.Clear();
}

ChangeMarks MarksOfMarked(const PendingRecord& record, std::string_view piece) {
  ChangeMarks marks;
  if (record.Marks.reader != nullptr) {
    record.Marks.reader->ForEachChangeWithin(piece, [&marks](std::size_t at) {
      if (at < marks.size()) marks.set(at);
    });
  }
  const char* carry = record.CarryText.data();
  if (record.Marks.Has(kCarryBit) && piece.data() >= carry &&
      piece.data() < carry + record.CarryText.size()) {
    const auto offset = static_cast<std::size_t>(piece.data() - carry);
    marks |= MarksBefore(record.Marks[RecordMarks::kCarry], record.CarryText.size()) >> offset;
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
  record.Marks.Set(static_cast<std::size_t>(field), MarksBefore(marks, line_length));
  record.Marks.Set(RecordMarks::kCarry, marks >> rest_start);
  return rest_start;
}

void AddAuthorText(PendingRecord& record, std::string_view piece, std::string_view separator,
                   std::size_t line_length, bool hyphens_to_blanks) {
  ShortString<70>& target = record.A1.size() + line_length <= 70 ? record.A1 : record.A2;
  // Text without marks leaves the target's marks as they are: appended, or put into an
  // empty target, which holds none.
  if (PiecesMayHoldMarks(record)) {
    const ChangeMarks marks = MarksOf(record, piece);
    if (marks.any()) {
      // Made before the text changes (a blank turned hyphen keeps its place).
      const std::size_t field = &target == &record.A1 ? zex::kA1 : zex::kA2;
      const ChangeMarks joined =
          target.empty() ? marks
                         : JoinedMarks(record.Marks[field], target.size(), separator.size(), marks);
      record.Marks.Set(field, MarksBefore(joined, 70));
    }
  }
  if (target.empty()) {
    target = piece;
  } else {
    target += separator;
    target += piece;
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
    record.Marks.Set(field, MarksBefore(marks, line_length));
    marks >>= rest_start;
    text = text.substr(rest_start < text.size() ? rest_start : text.size());
  }
  record.Marks.Set(RecordMarks::kCarry, ChangeMarks());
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
      record.Marks.Set(zex::kP2, MarksBefore(record.Marks[RecordMarks::kCarry], 70));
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
    record.Marks.Set(RecordMarks::kCarry, ChangeMarks());
  }
  WrapText(text, 60, record.DE, record.CarryText);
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
      (record.Marks.reader != nullptr && record.Marks.reader->ChangesWithin(text) > 0);
  for (std::size_t k = 0; k + 1 < record.Notes.size(); ++k) {
    std::size_t rest_start = 0;
    const std::size_t line_length = WrapPoint(pending, 70, rest_start);
    if (tracking) {
      record.Marks.Set(zex::kN1 + k, MarksBefore(marks, line_length));
      marks >>= rest_start;
      marks = JoinedMarks(marks, pending.size() - rest_start, 0, MarksOf(record, chunk(k + 1)));
    }
    record.Notes[k] = pending.view().substr(0, line_length);
    pending = pending.view().substr(rest_start);
    pending += chunk(k + 1);
  }
  std::size_t rest_start = 0;
  const std::size_t last_length = WrapPoint(pending, 70, rest_start);
  if (tracking) {
    record.Marks.Set(zex::kN6, MarksBefore(marks, last_length));
    record.Marks.Set(RecordMarks::kCarry, ChangeMarks());
  }
  record.Notes.back() = pending.view().substr(0, last_length);
  record.CarryText.clear();
}

}  // namespace zelk::converter
