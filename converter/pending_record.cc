#include "converter/pending_record.h"

#include <cstring>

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
  record.TitleRestInT2 = false;
  record.TitleRestInT3 = false;
  record.AuthorsInA2 = false;
  record.AuthorsClosed = false;
  record.A2JoinCount = 0;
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
    record.A2JoinStarts[record.A2JoinCount++] = static_cast<std::uint8_t>(a2.size());
    a2 += separator;
    a2 += piece;
    return;
  }
  record.AuthorsClosed = true;
  // Take off the last authors, whole, until the mark fits; the first one always stays.
  const std::size_t mark = separator.size() + kAuthorsLeftOutMark.size();
  std::size_t end = a2.size();
  std::size_t joins = record.A2JoinCount;
  while (end + mark > kWidth && joins > 0) end = record.A2JoinStarts[--joins];
  if (end + mark > kWidth) return;
  a2.truncate(end);
  a2 += separator;
  a2 += kAuthorsLeftOutMark;
  record.A2JoinCount = static_cast<std::uint8_t>(joins);
}

}  // namespace

void AddAuthorText(PendingRecord& record, std::string_view piece, std::string_view separator,
                   std::size_t line_length, bool hyphens_to_blanks) {
  if (record.AuthorsClosed) return;
  if (!record.AuthorsInA2 && record.A1.size() + line_length <= 70) {
    if (record.A1.empty()) {
      record.A1 = piece;
    } else {
      record.A1 += separator;
      record.A1 += piece;
    }
  } else {
    record.AuthorsInA2 = true;
    AddToA2(record, piece, separator);
  }
  if (hyphens_to_blanks) {
    for (ShortString<70>* author : {&record.A1, &record.A2}) {
      for (std::size_t i = 0; i < author->size(); ++i) {
        if ((*author)[i] == '-') (*author)[i] = ' ';
      }
    }
  }
}

void SetTitle(PendingRecord& record, std::string_view text) {
  WrapText(text, 70, record.T1, record.CarryText);
  record.TitleSeen = true;
  if (!record.CarryText.empty()) WrapText(record.CarryText, 70, record.T2, record.CarryText);
  if (!record.CarryText.empty()) WrapText(record.CarryText, 70, record.T3, record.CarryText);
  record.CarryText.clear();
}

void SetSource(PendingRecord& record, std::string_view text) {
  WrapText(text, 70, record.PB, record.CarryText);
  if (!record.CarryText.empty()) record.P2 = record.CarryText.view().substr(0, 70);
}

void SetDescriptors(PendingRecord& record, std::string_view text) {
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
  for (std::size_t k = 0; k + 1 < record.Notes.size(); ++k) {
    std::size_t rest_start = 0;
    const std::size_t line_length = WrapPoint(pending, 70, rest_start);
    record.Notes[k] = pending.view().substr(0, line_length);
    pending = pending.view().substr(rest_start);
    pending += chunk(k + 1);
  }
  std::size_t rest_start = 0;
  record.Notes.back() = pending.view().substr(0, WrapPoint(pending, 70, rest_start));
  record.CarryText.clear();
}

}  // namespace zelk::converter
