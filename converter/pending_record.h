#ifndef ZELK_CONVERTER_PENDING_RECORD_H_
#define ZELK_CONVERTER_PENDING_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/short_string.h"

namespace zelk::converter {

// The fields of the reference being gathered, filled line by line by the readers.
//
//   field        | held (bytes) | filled by
//   -------------+--------------+---------------------------------------------------------
//   A1, A2       | 70           | AddAuthorText (authors in their order, whole in A2)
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
  // MEDLINE: T2 (T3) holds the placed rest of a title that a continuation line may still
  // replace; the line counts as taken once the title has ended.
  bool TitleRestInT2 = false;
  bool TitleRestInT3 = false;

  // Authors (AddAuthorText). Once an author has not fitted into A1, every later author of the
  // record goes to A2; once one has not fitted into A2, no later author is added.
  bool AuthorsInA2 = false;
  bool AuthorsClosed = false;
  // Where each author joined to A2 after its first one begins (the index of its separator),
  // so that the last ones can be taken off whole. Each join adds at least one byte to A2.
  std::uint8_t A2JoinCount = 0;
  std::array<std::uint8_t, 70> A2JoinStarts{};
};

// Empties every field and CarryText and clears the flags.
void ResetRecord(PendingRecord& record);

// The mark that ends A2 when authors had to be left out.
inline constexpr std::string_view kAuthorsLeftOutMark = "et al.";

// Adds one author (a piece of author text) of a record, keeping the authors in their order:
//   - while no author of the record has failed it, the test of A1: A1's length plus
//     `line_length` (the whole input line as received, label included) at most 70. An empty
//     A1 becomes the piece, any other gets `separator` and the piece (cut at 70);
//   - from the first author that fails it on, A2: an empty A2 becomes the piece cut at 70;
//     any other gets `separator` and the piece only when all of it fits in 70. The first
//     author that does not fit, and every later one, is left out, and A2 ends with
//     `separator` and "et al."; for that mark the last authors of A2 are taken off whole
//     (never its first author; when even that does not make room, A2 stays as it is).
// When `hyphens_to_blanks`, every "-" in A1 and A2 then becomes a blank.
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
