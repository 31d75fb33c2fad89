#ifndef ZELK_CONVERTER_PENDING_RECORD_H_
#define ZELK_CONVERTER_PENDING_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/line_reader.h"
#include "common/short_string.h"
#include "converter/change_marks.h"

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
//
// The flags and counts of the record are kept apart from its texts (RecordProgress), so that
// ResetRecord resets them as one value and a flag added there is reset with the others; the
// texts are only emptied (their bytes are not rewritten, which would cost some 4 KB a record).
//
// Names: the fields keep the labels of the import text (A1 ... DE; the notes are N1 to N6), and
// CarryText, TitleSeen, TitleLine2Taken and TitleLine3Taken the names the design gives them;
// the other members are this code's own and named as data members are.
struct RecordProgress {
  bool TitleSeen = false;
  bool TitleLine2Taken = false;
  bool TitleLine3Taken = false;
  // MEDLINE: what the line handed to its reader just before the current one did. Title
  // continuation lines follow the title line directly, and the third line the second.
  bool previous_line_was_title = false;
  bool previous_line_was_title2 = false;
  // MEDLINE: T2 (T3) holds the placed rest of a title that a continuation line may still
  // replace; the line counts as taken once the title has ended.
  bool title_rest_in_t2 = false;
  bool title_rest_in_t3 = false;

  // Authors (AddAuthorText). Once an author has not fitted into A1, every later author of the
  // record goes to A2; once one has not fitted into A2, no later author is added.
  bool authors_in_a2 = false;
  bool authors_closed = false;
  // Where each author joined to A2 after its first one begins (the index of its separator),
  // so that the last ones can be taken off whole. Each join adds at least one byte to A2.
  // a2_join_starts (in PendingRecord) holds a2_join_count of them; the entries behind are stale.
  std::uint8_t a2_join_count = 0;
};

struct PendingRecord : RecordProgress {
  static constexpr std::size_t kNotesCount = 6;

  ShortString<70> A1, A2;
  Str255 T1, T2, T3;
  Str255 PB, P2;
  Str255 CL;
  Str255 DE;
  std::array<Str255, kNotesCount> notes;  // N1 to N6
  Str255 CarryText;
  std::array<std::uint8_t, 70> a2_join_starts{};
  // Where the texts hold characters replaced to fit the PC set (the field operations keep
  // them; the readers' own edits of a field call the marking helpers below).
  RecordMarks marks;
};

// Empties every field and CarryText, resets the RecordProgress part to its initial values and
// clears the marks; the marks' reader stays.
void ResetRecord(PendingRecord& record);

// False when neither the line read last nor CarryText holds a mark: then no piece has any.
inline bool PiecesMayHoldMarks(const PendingRecord& record) {
  const LineReader* reader = record.marks.reader;
  return (reader != nullptr && reader->HasChanges()) ||
         record.marks.Has(RecordMarks::Bit(RecordMarks::kCarry));
}
// The marks of `piece`: a view of the line the reader read last, or of CarryText; any other
// text holds none. Inline for the common case, a line without replaced characters.
ChangeMarks MarksOfMarked(const PendingRecord& record, std::string_view piece);
inline ChangeMarks MarksOf(const PendingRecord& record, std::string_view piece) {
  return PiecesMayHoldMarks(record) ? MarksOfMarked(record, piece) : ChangeMarks();
}
// The marks of `left` (with `left_marks`), `separator` and `right` joined, cut at 255.
ChangeMarks JoinedMarks(const ChangeMarks& left_marks, std::size_t left_size,
                        std::size_t separator_size, const ChangeMarks& right_marks);
// After WrapText(text, width, field, CarryText): the marks of the field and of CarryText,
// from `marks`, those of text. Returns where the rest begins (WrapPoint).
std::size_t MarkWrap(PendingRecord& record, std::string_view text, const ChangeMarks& marks,
                     std::size_t width, zex::Field field);
// True when marks must be made for an operation that puts a text with `marks` into the texts
// `targets` (RecordMarks bits): it has some, or a target has some that it replaces.
inline bool Tracking(const PendingRecord& record, const ChangeMarks& marks, std::uint32_t targets) {
  return marks.any() || record.marks.Has(targets);
}
inline constexpr std::uint32_t MarkBit(std::size_t text) { return RecordMarks::Bit(text); }
inline constexpr std::uint32_t kCarryBit = RecordMarks::Bit(RecordMarks::kCarry);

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

// SetSource and SetDescriptors for a text the reader made from a line (a copy it rewrote),
// whose marks it gives (MarksThrough).
void SetSource(PendingRecord& record, std::string_view text, const ChangeMarks& marks);
void SetDescriptors(PendingRecord& record, std::string_view text, const ChangeMarks& marks);

// The marks of rewrite(text), for a rewrite that changes, moves and drops only printable
// bytes (ReplaceAll, RemoveByte, ReplaceByte, TitleCase with their patterns): the rewrite is
// run once more on a copy whose marked bytes are a control byte the text lacks, and the
// marks are where that byte ends up. A marked byte that a pattern itself would change is not
// seen by the rewrite, so around it the marks may shift by the pattern's change in length.
template <typename Rewrite>
ChangeMarks MarksThrough(std::string_view text, const ChangeMarks& marks, Rewrite&& rewrite) {
  if (marks.none()) return marks;
  char marker = 1;
  while (marker < 32 && text.find(marker) != std::string_view::npos) ++marker;
  if (marker == 32) return ChangeMarks();  // every control byte is in the text: none kept
  Str255 probe(text);
  for (std::size_t i = 0; i < probe.size(); ++i) {
    if (marks.test(i)) probe[i] = marker;
  }
  const Str255 rewritten = rewrite(probe.view());
  ChangeMarks result;
  for (std::size_t i = 0; i < rewritten.size(); ++i) {
    if (rewritten[i] == marker) result.set(i);
  }
  return result;
}

// SetSource and SetDescriptors of rewrite(text), the marks carried through the rewrite by
// MarksThrough (so the rewrite must be one it allows).
template <typename Rewrite>
void SetSourceThrough(PendingRecord& record, std::string_view text, Rewrite&& rewrite) {
  SetSource(record, rewrite(text), MarksThrough(text, MarksOf(record, text), rewrite));
}
template <typename Rewrite>
void SetDescriptorsThrough(PendingRecord& record, std::string_view text, Rewrite&& rewrite) {
  SetDescriptors(record, rewrite(text), MarksThrough(text, MarksOf(record, text), rewrite));
}

// The end of filling the notes: N6 takes `pending` wrapped at 70 (the rest is dropped) and
// CarryText is emptied. When `tracking`, N6 gets the marks (`marks`, those of pending) of
// what it took and CarryText none.
void SetLastNote(PendingRecord& record, const Str255& pending, const ChangeMarks& marks,
                 bool tracking);

// The notes from a long line (its text ends at its first zero byte): its first four bytes
// are dropped, the next 480 are cut into six chunks of 80, and the chunks, each joined
// directly to the rest of the one before, are wrapped at 70 into N1 to N6. All six are
// replaced; text that does not fit into N6 is dropped.
void FillNotesFromLongLine(PendingRecord& record, const char* long_line);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_PENDING_RECORD_H_
