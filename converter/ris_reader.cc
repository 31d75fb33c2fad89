/*
 * Turns tagged RIS lines into a pending record. ReadLine puts authors, title, keywords, abstract
 * and classification into the record at once, but keeps journal, years, publisher, volume, issue
 * and pages in members, since their order in the source is fixed while their order in the input is
 * not. A "TY" or "ER" line or the end of input leads to FinishRecord, which joins those parts and
 * returns whether there is a record. After a true result the members are still filled, so
 * StartRecord has to run before the next record's lines.
 */
#include "converter/ris_reader.h"

#include "converter/tag_fields.h"
#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HoldsDigit(std::string_view text) {
  for (char c : text) {
    if (IsDigit(c)) return true;
  }
  return false;
}

// The first four digits in a row; empty when there are none.
std::string_view FourDigits(std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Any other byte starts the count again: "12/05/1999" gives "1999", and the longer run
    // "20010512" gives its first four digits, "2001".
    run = IsDigit(text[i]) ? run + 1 : 0;
    if (run == 4) return text.substr(i - 3, 4);
  }
  return {};
}

// Only `text` is folded, and only A to Z, so `lower` must already be in lower case.
bool EqualIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (IsCapital(c)) c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// CarryText is not looked at, so a leftover there does not make a record.
bool HoldsAnyText(const PendingRecord& r) {
  if (!r.A1.empty() || !r.A2.empty() || !r.T1.empty() || !r.T2.empty() || !r.T3.empty() ||
      !r.PB.empty() || !r.P2.empty() || !r.CL.empty() || !r.DE.empty()) {
    return true;
  }
  for (const Str255& note : r.notes) {
    if (!note.empty()) return true;
  }
  return false;
}

// Index of `tag` in `tags`, or tags.size().
template <std::size_t N>
std::size_t IndexOf(std::string_view tag, const std::array<std::string_view, N>& tags) {
  std::size_t k = 0;
  while (k < N && tags[k] != tag) ++k;
  return k;
}

// The order is the order of preference, and a tag's index is also its place in journals_: a "JF"
// name wins over a "T2" name whichever line came first.
constexpr std::array<std::string_view, 5> kJournalTagNames = {"JF", "JO", "T2", "JA", "J2"};
constexpr std::array<std::string_view, 3> kYearTagNames = {"PY", "Y1", "DA"};

// A two-character tag as one number, for a switch over the tags.
constexpr unsigned TagCode(std::string_view tag) {
  // "TY" gives 0x54 << 8 | 0x59 = 0x5459. The casts keep bytes above 127 from turning negative,
  // and `tag` must have two bytes, as RisTagLine ensures.
  return static_cast<unsigned char>(tag[0]) << 8 | static_cast<unsigned char>(tag[1]);
}

// True when `kept` was empty and took `text`: the first text of a tag is kept.
bool TakeFirst(Str255& kept, std::string_view text) {
  if (!kept.empty()) return false;
  // An empty text leaves `kept` empty, so a later line with the same tag can still fill it.
  kept = text;
  return true;
}

}  // namespace

// Takes one or two blanks before the hyphen, so "TY - JOUR" and "TY  - JOUR" both give "TY" and
// "JOUR", while "PMID- 1" fails at its third byte. The results are views into `line` and are set
// only on success.
bool RisTagLine(std::string_view line, std::string_view* tag, std::string_view* text) {
  if (line.size() < 4 || !IsCapital(line[0]) || !(IsCapital(line[1]) || IsDigit(line[1]))) {
    return false;
  }
  std::size_t hyphen;
  if (line[2] == ' ' && line[3] == '-') {
    hyphen = 3;
  } else if (line.size() >= 5 && line[2] == ' ' && line[3] == ' ' && line[4] == '-') {
    hyphen = 4;
  } else {
    return false;
  }
  std::string_view rest = line.substr(hyphen + 1);
  // Only one blank counts as the separator; further ones stay in the text.
  if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
  *tag = line.substr(0, 2);
  *text = TrimTrailingBlanks(rest);
  return true;
}

std::string_view DoiWithoutPrefix(std::string_view text) {
  static constexpr std::string_view kPrefixes[] = {
      "https://doi.org/", "http://doi.org/", "http://dx.doi.org/", "https://dx.doi.org/", "doi:"};
  for (std::string_view prefix : kPrefixes) {
    if (text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix)) {
      text.remove_prefix(prefix.size());
      // At most one prefix is taken off. A text that is nothing but a prefix comes out empty, and
      // ReadLine then ignores it.
      break;
    }
  }
  while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  return text;
}

bool RisReader::ReadLine(std::string_view long_line, LineSource&, PendingRecord& record) {
  // The rules work on as much of the line as a Str255 holds; the uncut line is needed again for
  // the abstract.
  const std::string_view line = long_line.substr(0, Str255::kCapacity);
  std::string_view tag;
  std::string_view text;
  if (!RisTagLine(line, &tag, &text)) return false;
  switch (TagCode(tag)) {
    case TagCode("TY"):
    case TagCode("ER"):
      // "TY" ends a record too, so one that lacks its "ER" is not mixed with the next. After an
      // "ER", the following "TY" finds nothing pending and gives false.
      return FinishRecord(record);
    case TagCode("AU"):
    case TagCode("A1"):
      AddAuthorText(record, text, "; ", line.size(), false);
      break;
    case TagCode("TI"):
    case TagCode("T1"):
      // SetTitle replaces T1, so without the flag a second title line would overwrite the first.
      if (!title_taken_ && !text.empty()) {
        SetTitle(record, text);
        title_taken_ = true;
      }
      break;
    case TagCode("JF"):
    case TagCode("JO"):
    case TagCode("T2"):
    case TagCode("JA"):
    case TagCode("J2"): {
      const std::size_t k = IndexOf(tag, kJournalTagNames);
      if (TakeFirst(journals_[k], text)) KeepMarks(journal_marks_[k], text, record);
      break;
    }
    case TagCode("PY"):
    case TagCode("Y1"):
    case TagCode("DA"): {
      const std::size_t k = IndexOf(tag, kYearTagNames);
      // A date without four digits in a row leaves the slot empty for a later line with the same
      // tag.
      if (years_[k].empty()) {
        const std::string_view year = FourDigits(text);
        years_[k] = year;
        KeepMarks(year_marks_[k], year, record);
      }
      break;
    }
    case TagCode("PB"):
      if (TakeFirst(publisher_, text)) KeepMarks(publisher_marks_, text, record);
      break;
    case TagCode("VL"):
      if (TakeFirst(volume_, text)) KeepMarks(volume_marks_, text, record);
      break;
    case TagCode("IS"):
      if (TakeFirst(issue_, text)) KeepMarks(issue_marks_, text, record);
      break;
    case TagCode("SP"):
      // The digit test comes first, so a page such as "xii" does not take the place of a later
      // usable one.
      if (HoldsDigit(text) && TakeFirst(start_page_, text))
        KeepMarks(start_page_marks_, text, record);
      break;
    case TagCode("EP"):
      if (HoldsDigit(text) && TakeFirst(end_page_, text)) KeepMarks(end_page_marks_, text, record);
      break;
    case TagCode("KW"):
      AddDescriptor(record, text);
      break;
    case TagCode("AB"):
    case TagCode("N2"):
      if (!abstract_taken_) {
        std::string_view tag_of_long;
        std::string_view abstract;
        // Splits the uncut line, since `text` ends at the capacity. The result needs no test: the
        // tag and hyphen lie in the first five bytes, which have already passed.
        RisTagLine(long_line, &tag_of_long, &abstract);
        if (!abstract.empty()) {
          FillNotesFromText(record, abstract);
          abstract_taken_ = true;
        }
      }
      break;
    case TagCode("DO"): {
      const std::string_view doi = DoiWithoutPrefix(text);
      // A DOI wins over an "AN" text in either order: it overwrites one already in CL, and the
      // "AN" case does nothing once doi_taken_ is set.
      if (!doi_taken_ && !doi.empty()) {
        SetClassification(record, doi);
        doi_taken_ = true;
      }
      break;
    }
    case TagCode("AN"):
      if (!doi_taken_ && !accession_taken_ && !text.empty()) {
        SetClassification(record, text);
        accession_taken_ = true;
      }
      break;
    default:
      break;
  }
  return false;
}

void RisReader::StartRecord() {
  for (Str255& journal : journals_) journal.clear();
  for (ShortString<4>& year : years_) year.clear();
  publisher_.clear();
  volume_.clear();
  issue_.clear();
  start_page_.clear();
  end_page_.clear();
  title_taken_ = false;
  abstract_taken_ = false;
  doi_taken_ = false;
  accession_taken_ = false;
  // KeepMarksOfLine raises this flag when it stores a mark, so the mark sets need clearing only
  // when it is up.
  if (parts_marked_) {
    for (ChangeMarks& marks : journal_marks_) marks.reset();
    for (ChangeMarks& marks : year_marks_) marks.reset();
    for (ChangeMarks* marks :
         {&publisher_marks_, &volume_marks_, &issue_marks_, &start_page_marks_, &end_page_marks_}) {
      marks->reset();
    }
    parts_marked_ = false;
  }
}

void RisReader::KeepMarksOfLine(ChangeMarks& kept, std::string_view text,
                                const PendingRecord& record) {
  kept = MarksOfMarked(record, text);
  if (kept.any()) parts_marked_ = true;
}

void RisReader::SetClassification(PendingRecord& record, std::string_view text) {
  // The second test matters when a DOI replaces an "AN" text that had marks: they must be set
  // anew, or the old ones would stand for bytes of the new text.
  if (PiecesMayHoldMarks(record) || record.marks.Has(MarkBit(zex::kCL))) {
    record.marks.Set(zex::kCL, MarksOf(record, text));
  }
  record.CL = text;
}

bool RisReader::EndOfInput(PendingRecord& record) { return FinishRecord(record); }

bool RisReader::FinishRecord(PendingRecord& record) {
  std::string_view name;
  // Starts with the publisher's marks because its name is the fallback when no journal was given;
  // name and marks must change together.
  const ChangeMarks* name_marks = &publisher_marks_;
  for (std::size_t k = 0; k < kJournalTags; ++k) {
    if (!journals_[k].empty()) {
      name = journals_[k].view();
      name_marks = &journal_marks_[k];
      break;
    }
  }
  // Keeps what stands before the first comma, so "Alpha Press, London" gives "Alpha Press";
  // without a comma the whole text is used.
  if (name.empty()) name = publisher_.view().substr(0, publisher_.view().find(','));
  std::string_view year;
  const ChangeMarks* year_marks = &year_marks_[0];
  for (std::size_t k = 0; k < kYearTags; ++k) {
    if (!years_[k].empty()) {
      year = years_[k].view();
      year_marks = &year_marks_[k];
      break;
    }
  }
  const bool any_part = !name.empty() || !year.empty() || !volume_.empty() || !issue_.empty() ||
                        !start_page_.empty() || !end_page_.empty();
  if (any_part) {
    // Each separator belongs to the part it introduces; the first part present has none. The
    // marks of the parts follow them into the source when any part holds one.
    Str255 source;
    ChangeMarks marks;
    // With all parts present the result is like "Mind. 2001;5(2):10-20"; without a journal or
    // publisher it starts at "2001".
    auto add = [&](std::string_view separator, std::string_view part,
                   const ChangeMarks& part_marks) {
      if (part.empty()) return;
      if (!source.empty()) source += separator;
      if (parts_marked_) {
        // Must run before the part is appended, while source.size() is still the position where
        // the part will start. MarksBefore leaves out marks past the part's end, such as those
        // after a publisher's comma.
        marks = JoinedMarks(marks, source.size(), 0, MarksBefore(part_marks, part.size()));
      }
      source += part;
    };
    add("", name, *name_marks);
    add(". ", year, *year_marks);
    add(";", volume_, volume_marks_);
    // The issue needs no separator, since its brackets set it apart even when it comes first.
    if (!issue_.empty()) {
      source += "(";
      if (parts_marked_) marks = JoinedMarks(marks, source.size(), 0, issue_marks_);
      source += issue_;
      source += ")";
    }
    // Start and end page are joined first so that one ":" serves both. The hyphen needs both
    // pages; an end page alone stands by itself.
    Str255 pages(start_page_);
    if (!start_page_.empty() && !end_page_.empty()) pages += "-";
    ChangeMarks page_marks;
    if (parts_marked_) {
      page_marks = JoinedMarks(start_page_marks_, pages.size(), 0, end_page_marks_);
    }
    pages += end_page_;
    add(":", pages, page_marks);
    SetSource(record, source, marks);
    // SetSource may leave a rest, which has no further field to go to. Its text and marks are
    // dropped together, so that neither reaches a later use of CarryText.
    record.CarryText.clear();
    record.marks.Set(RecordMarks::kCarry, ChangeMarks());
  }
  // A publisher whose name part is empty ("PB  - , London") was still remembered.
  if (HoldsAnyText(record) || any_part || !publisher_.empty()) return true;
  // Nothing was collected, as with two "ER" lines in a row, so the record and the members are
  // emptied here and no record is reported.
  ResetRecord(record);
  StartRecord();
  return false;
}

}  // namespace zelk::converter
