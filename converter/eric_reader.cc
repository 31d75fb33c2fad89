#include "converter/eric_reader.h"

#include "converter/tag_fields.h"
#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

// The enumerators index kEricLabels, so both lists must keep the same order.
enum EricLabel : std::size_t { kEnd, kAuthor, kTitle, kJournal, kNumber, kDescriptors, kIssue };
constexpr std::array<Label, 7> kEricLabels = {Label("DTN:"), Label("AU:"), Label("TI:"),
                                              Label("JN:"),  Label("AN:"), Label("DE:"),
                                              Label("IS:")};

Str255 JournalSource(std::string_view text) {
  std::size_t semicolon = text.find(';');
  // The name part runs up to and including the first semicolon; the tail keeps its case.
  std::size_t name_length = semicolon == std::string_view::npos ? 0 : semicolon + 1;
  Str255 source(text.substr(0, name_length));
  ReplaceByte(source, '-', ' ');
  TitleCase(source);
  source += text.substr(name_length);
  ReplaceAll(source, "  ", " ");
  return source;
}

void JournalRule(PendingRecord& record, std::string_view line) {
  std::string_view text = From(line, 5);
  SetSource(record, JournalSource(text), MarksThrough(text, MarksOf(record, text), JournalSource));
  record.CarryText.clear();
}

Str255 Descriptors(std::string_view text) {
  Str255 descriptors(text);
  RemoveByte(descriptors, ';');
  RemoveByte(descriptors, '*');
  return descriptors;
}

void AbstractRule(LineSource& more, PendingRecord& record) {
  if (more.AtEnd()) return;
  const char* long_line = more.ReadLongLine();
  if (long_line != nullptr) FillNotesFromLongLine(record, long_line);
}

// The tag of a tag line: two to four capitals padded with blanks to four columns, then "-"
// in column 5. Empty for any other line.
std::string_view TagOf(std::string_view line) {
  if (line.size() < 5 || line[4] != '-') return {};
  std::size_t length = 0;
  while (length < 4 && line[length] >= 'A' && line[length] <= 'Z') ++length;
  if (length < 2) return {};
  for (std::size_t i = length; i < 4; ++i) {
    if (line[i] != ' ') return {};
  }
  return line.substr(0, length);
}

}  // namespace

bool EricReader::ReadLine(std::string_view long_line, LineSource& more, PendingRecord& record) {
  // Every rule but a tag line's abstract sees the line's first 255 bytes.
  const std::string_view line = long_line.substr(0, Str255::kCapacity);
  const std::string_view tag = TagOf(line);
  if (!tag.empty()) {
    tags_seen_ = true;
    return ReadTagLine(tag, line, long_line, record);
  }
  // Once a file has shown tag lines, its stray text lines are not CD-ROM labels.
  if (tags_seen_) return false;
  return ReadCdRomLine(line, more, record);
}

void EricReader::StartRecord() {
  journal_.clear();
  source_details_.clear();
  journal_come_ = false;
  source_details_come_ = false;
  journal_marks_.reset();
  source_details_marks_.reset();
  abstract_taken_ = false;
}

bool EricReader::ReadTagLine(std::string_view tag, std::string_view line,
                             std::string_view long_line, PendingRecord& record) {
  const std::string_view text = TrimTrailingBlanks(From(line, 7));
  if (tag == "AU") {
    AddAuthorText(record, text, "; ", line.size(), false);
  } else if (tag == "TI") {
    SetTitle(record, text);
  } else if (tag == "JT" || tag == "SO") {
    // Each text keeps its marks beside it, for the later line that builds the source anew.
    const ChangeMarks marks = MarksOf(record, text);
    if (tag == "JT") {
      journal_ = text;
      journal_come_ = true;
      journal_marks_ = marks;
    } else {
      source_details_ = text;
      source_details_come_ = true;
      source_details_marks_ = marks;
    }
    Str255 source;
    if (journal_come_) source = journal_;
    if (journal_come_ && source_details_come_) source += "; ";
    ChangeMarks source_marks;
    if (journal_marks_.any() || source_details_marks_.any()) {
      source_marks = source_details_come_
                         ? JoinedMarks(journal_marks_, source.size(), 0, source_details_marks_)
                         : journal_marks_;
    }
    if (source_details_come_) source += source_details_;
    SetSource(record, source, source_marks);
    record.CarryText.clear();
    record.marks.Set(RecordMarks::kCarry, ChangeMarks());
  } else if (tag == "OT") {
    AddDescriptor(record, text);
  } else if (tag == "OID") {
    const ChangeMarks marks = MarksOf(record, text);
    if (Tracking(record, marks, MarkBit(zex::kCL))) record.marks.Set(zex::kCL, marks);
    record.CL = text;
  } else if (tag == "AB") {
    const std::string_view abstract = TrimTrailingBlanks(From(long_line, 7));
    if (!abstract_taken_ && !abstract.empty()) {
      FillNotesFromText(record, abstract);
      abstract_taken_ = true;
    }
  } else if (tag == "OWN") {
    // A new reference begins: the one before it ends here even without its blank line.
    return HoldsMainText(record);
  }
  return false;
}

bool EricReader::ReadCdRomLine(std::string_view line, LineSource& more, PendingRecord& record) {
  LabelsFound found = FindLabels(line, kEricLabels);
  const bool ends_record = found.Has(kEnd);
  if (found.Has(kAuthor)) {
    AddAuthorText(record, From(line, 4), " ", line.size(), true);
    return ends_record;
  }
  if (found.Has(kTitle)) {
    SetTitle(record, From(line, 5));
    return ends_record;
  }
  if (found.Has(kJournal)) {
    JournalRule(record, line);
    return ends_record;
  }
  if (found.Has(kNumber)) {
    const ChangeMarks marks = MarksOf(record, From(line, 5));
    if (Tracking(record, marks, MarkBit(zex::kCL))) record.marks.Set(zex::kCL, marks);
    record.CL = From(line, 5);
    line = From(line, 5);  // the descriptor and abstract tests see the shortened line
    found = FindLabels(line, kEricLabels);
  }
  if (found.Has(kDescriptors)) {
    const std::string_view text = From(line, 5);
    SetDescriptors(record, Descriptors(text),
                   MarksThrough(text, MarksOf(record, text), Descriptors));
  } else if (found.Has(kIssue)) {
    AbstractRule(more, record);
  }
  return ends_record;
}

}  // namespace zelk::converter
