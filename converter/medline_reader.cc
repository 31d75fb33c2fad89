#include "converter/medline_reader.h"

#include <cstdint>
#include <cstring>

#include "common/byte_scan.h"
#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

bool BeginsWithTwoBlanks(std::string_view line) {
  return line.size() >= 2 && line[0] == ' ' && line[1] == ' ';
}

// CarryText, one blank and the text; a carried single byte is dropped.
Str255 AfterCarry(const PendingRecord& record, std::string_view text) {
  Str255 joined;
  if (record.CarryText.size() > 1) {
    joined = record.CarryText;
    joined += " ";
  }
  joined += text;
  return joined;
}

// The marks of AfterCarry(record, text).
ChangeMarks MarksAfterCarry(const PendingRecord& record, std::string_view text) {
  const ChangeMarks marks = MarksOf(record, text);
  if (record.CarryText.size() <= 1) return marks;
  return JoinedMarks(MarksOf(record, record.CarryText), record.CarryText.size(), 1, marks);
}

// Which of the four tags occur in a line. Each is two letters, two blanks and a hyphen, so
// one pass over the line's hyphens finds them all.
struct TagsFound {
  bool au = false, ti = false, mh = false, so = false;
  bool Any() const { return au || ti || mh || so; }
};

inline void NoteTagEndingAt(TagsFound& found, const char* data, std::size_t hyphen) {
  char a = data[hyphen - 4];
  char b = data[hyphen - 3];
  found.au |= a == 'A' && b == 'U';
  found.ti |= a == 'T' && b == 'I';
  found.mh |= a == 'M' && b == 'H';
  found.so |= a == 'S' && b == 'O';
}

TagsFound FindTags(std::string_view line) {
  TagsFound found;
  const char* data = line.data();
  const std::size_t size = line.size();
  // The hyphen of a tag stands at index 4 or later: its two blanks begin at index 2 or later.
  if (size < 5) return found;
  static constexpr BytePattern3 kBlanksHyphen = {{0, 1, 2}, {' ', ' ', '-'}};
  ForEachPattern3(data, 2, size - 3, kBlanksHyphen, [&](std::size_t at) {
    NoteTagEndingAt(found, data, at + 2);
    return true;
  });
  return found;
}

// The rest of an open title (CarryText) placed as if the title ended now: into T2 when it
// is not taken, then what is left into T3 when that is not taken; what is left then is
// dropped. CarryText keeps the rest for a continuation line, which replaces the placing.
void PlaceTitleRest(PendingRecord& record) {
  Str255 rest = record.CarryText;
  // The marks of `rest`, followed only when CarryText has any.
  const bool marked = record.marks.Has(kCarryBit);
  ChangeMarks marks =
      marked ? MarksBefore(record.marks[RecordMarks::kCarry], rest.size()) : ChangeMarks();
  auto place = [&](Str255& line, zex::Field field) {
    if (marked || record.marks.Has(MarkBit(field))) {
      std::size_t rest_start = 0;
      record.marks.Set(field, MarksBefore(marks, WrapPoint(rest, 70, rest_start)));
      marks >>= rest_start;
    }
    WrapText(rest, 70, line, rest);
  };
  if (!rest.empty() && !record.TitleLine2Taken) {
    place(record.T2, zex::kT2);
    record.title_rest_in_t2 = true;
  }
  if (!rest.empty() && !record.TitleLine3Taken) {
    place(record.T3, zex::kT3);
    record.title_rest_in_t3 = true;
  }
}

// A continuation line takes the place of the placed rest. A line not taken before holds
// nothing but the placing, so it is emptied.
void TakeBackTitleRest(PendingRecord& record) {
  if (record.title_rest_in_t2) {
    record.T2.clear();
    record.marks.Set(zex::kT2, ChangeMarks());
  }
  if (record.title_rest_in_t3) {
    record.T3.clear();
    record.marks.Set(zex::kT3, ChangeMarks());
  }
  record.title_rest_in_t2 = record.title_rest_in_t3 = false;
}

// The title has ended: the lines filled by its placed rest count as taken.
void EndTitle(PendingRecord& record) {
  record.TitleLine2Taken |= record.title_rest_in_t2;
  record.TitleLine3Taken |= record.title_rest_in_t3;
  record.title_rest_in_t2 = record.title_rest_in_t3 = false;
}

// The rules of one line, the title already ended or continued as the line decides. Kept
// in the body of ReadMedlineLine: a call for every tagged line costs more than most rules.
[[gnu::always_inline]] inline void ApplyRules(PendingRecord& record, std::string_view line,
                                              TagsFound tags, bool continues_title) {
  const std::size_t received_length = line.size();
  if (tags.au) {
    AddAuthorText(record, From(line, 7), "; ", received_length, false);
    return;
  }
  if (tags.ti) {
    line = From(line, 7);
    tags = FindTags(line);  // the later tests look at the shortened line
    const ChangeMarks marks = MarksOf(record, line);
    if (Tracking(record, marks, MarkBit(zex::kT1) | kCarryBit)) {
      MarkWrap(record, line, marks, 70, zex::kT1);
    }
    WrapText(line, 70, record.T1, record.CarryText);
    record.TitleSeen = true;
    record.previous_line_was_title = true;
  }
  if (continues_title) {
    if (!record.TitleLine2Taken) {
      Str255 text = AfterCarry(record, From(line, 7));
      const ChangeMarks marks = MarksAfterCarry(record, From(line, 7));
      if (Tracking(record, marks, MarkBit(zex::kT2) | kCarryBit)) {
        MarkWrap(record, text, marks, 70, zex::kT2);
      }
      record.TitleLine2Taken = true;
      WrapText(text, 70, record.T2, record.CarryText);
      record.previous_line_was_title2 = true;
    } else {
      const ChangeMarks marks = MarksAfterCarry(record, From(line, 7));
      if (Tracking(record, marks, MarkBit(zex::kT3) | kCarryBit)) {
        record.marks.Set(zex::kT3, marks);
        record.marks.Set(RecordMarks::kCarry, ChangeMarks());
      }
      record.T3 = AfterCarry(record, From(line, 7));
      record.TitleLine3Taken = true;
      record.CarryText.clear();
    }
    return;
  }
  if (tags.mh) {
    long room_test = static_cast<long>(received_length) - 7 + static_cast<long>(record.DE.size());
    if (room_test < 60) {
      // Each heading becomes one word.
      std::size_t first = record.DE.size() + 1;
      // Unmarked text appended leaves DE's marks as they are.
      if (PiecesMayHoldMarks(record)) {
        const ChangeMarks marks = MarksOf(record, From(line, 7));
        record.marks.Set(zex::kDE, JoinedMarks(record.marks[zex::kDE], record.DE.size(), 1, marks));
      }
      record.DE += " ";
      record.DE += From(line, 7);
      for (std::size_t i = first; i < record.DE.size(); ++i) {
        if (record.DE[i] == ' ') record.DE[i] = '-';
      }
    }
    return;
  }
  if (tags.so) SetSource(record, From(line, 7));
}

}  // namespace

void ReadMedlineLine(PendingRecord& record, std::string_view line) {
  // A title continuation follows the title line (or the first continuation) directly;
  // a continuation of any other field must not be taken for title text.
  const bool after_title = record.previous_line_was_title;
  const bool after_title2 = record.previous_line_was_title2;
  record.previous_line_was_title = false;
  record.previous_line_was_title2 = false;

  const TagsFound tags = FindTags(line);
  const bool title_open = after_title || after_title2;
  // Most lines (the continuations of abstracts and addresses, the tags not read) meet no
  // rule at all.
  if (!title_open && !tags.Any()) return;
  // Whether a continuation rule takes the line is known before any rule runs. An author
  // line or a title line is never a continuation, whatever blanks it begins with.
  bool continues_title = false;
  if (title_open && !tags.au && !tags.ti && BeginsWithTwoBlanks(line)) {
    continues_title = after_title ? record.TitleSeen && !record.TitleLine2Taken
                                  : record.TitleLine2Taken && !record.TitleLine3Taken;
  }
  if (continues_title) {
    TakeBackTitleRest(record);
  } else if (title_open) {
    EndTitle(record);
  }
  ApplyRules(record, line, tags, continues_title);
  // A title that a next line may still continue has its rest placed already, so that it
  // is not lost when the record ends here.
  if (record.previous_line_was_title || record.previous_line_was_title2) PlaceTitleRest(record);
}

}  // namespace zelk::converter
