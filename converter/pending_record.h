#ifndef ZELK_CONVERTER_PENDING_RECORD_H_
#define ZELK_CONVERTER_PENDING_RECORD_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "common/short_string.h"
#include "converter/change_marks.h"

namespace zelk::converter {

// The fields of the reference being gathered, filled line by line by the readers.
//
//   field        | held (bytes) | filled by
//   -------------+--------------+---------------------------------------------------------
//   A1, A2       | 70           | AddAuthorText
//   T1, T2, T3   | 255          | SetTitle (70 each), MEDLINE title lines (T3 up to 255)
//   PB, P2       | 255          | SetSource (70 each)
//   CL           | 255          | ERIC classification
//   DE           | 255          | SetDescriptors (60), MEDLINE headings (61 with a blank)
//   N1 to N6     | 255          | FillNotesFromLongLine, ABI-INFORM abstract (70 once done)
//   CarryText    | 255          | the rest left by the last wrap of a field operation
struct PendingRecord {
  static constexpr std::size_t kNotesCount = 6;

  ShortString<70> A1, A2;
  Str255 T1, T2, T3;
  Str255 PB, P2;
  Str255 CL;
  Str255 DE;
  std::array<Str255, kNotesCount> Notes;  // N1 to N6
  Str255 CarryText;
  bool TitleSeen = false;
  bool TitleLine2Taken = false;
  bool TitleLine3Taken = false;
  // MEDLINE: what the line handed to its reader just before the current one did. Title
  // continuation lines follow the title line directly, and the third line the second.
  bool PreviousLineWasTitle = false;
  bool PreviousLineWasTitle2 = false;
  // Where the texts hold characters replaced to fit the PC set (the field operations keep
  // them; the readers' own edits of a field call the marking helpers below).
  RecordMarks Marks;
};

// Empties every field and CarryText, clears the flags and the marks (the reader stays).
void ResetRecord(PendingRecord& record);

// The marks of `piece`: a view of the line the reader read last, or of CarryText; any other
// text holds none.
ChangeMarks MarksOf(const PendingRecord& record, std::string_view piece);
// The marks of `left` (with `left_marks`), `separator` and `right` joined, cut at 255.
ChangeMarks JoinedMarks(const ChangeMarks& left_marks, std::size_t left_size,
                        std::size_t separator_size, const ChangeMarks& right_marks);
// After WrapText(text, width, field, CarryText): the marks of the field and of CarryText,
// from `marks`, those of text.
void MarkWrap(PendingRecord& record, std::string_view text, const ChangeMarks& marks,
              std::size_t width, zex::Field field);
// True when marks must be kept for an operation on a text with `marks`: it has some, or some
// text of the record has (which the operation may overwrite).
inline bool Tracking(const PendingRecord& record, const ChangeMarks& marks) {
  return record.Marks.any || marks.any();
}

// Adds one piece of author text. The target is A1 when A1's length plus `line_length` (the
// whole input line, label included) is at most 70, otherwise A2; an empty target becomes the
// piece, any other gets `separator` and the piece; the result is cut at 70. When
// `hyphens_to_blanks`, every "-" in A1 and A2 then becomes a blank.
void AddAuthorText(PendingRecord& record, std::string_view piece, std::string_view separator,
                   std::size_t line_length, bool hyphens_to_blanks);

// T1, T2 and T3 take the text wrapped at 70; what does not fit is dropped; T2 and T3 keep
// their texts when nothing reaches them. Sets TitleSeen; leaves CarryText empty.
void SetTitle(PendingRecord& record, std::string_view text);

// PB takes the text wrapped at 70 and CarryText the rest; a rest also gives P2 its first 70
// bytes (P2 is kept otherwise). CarryText keeps the rest.
void SetSource(PendingRecord& record, std::string_view text);

// DE takes the text wrapped at 60; the rest is dropped.
void SetDescriptors(PendingRecord& record, std::string_view text);

// The notes from a long line (its text ends at its first zero byte): its first four bytes
// are dropped, the next 480 are cut into six chunks of 80, and the chunks, each joined
// directly to the rest of the one before, are wrapped at 70 into N1 to N6. All six are
// replaced; text that does not fit into N6 is dropped.
void FillNotesFromLongLine(PendingRecord& record, const char* long_line);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_PENDING_RECORD_H_
