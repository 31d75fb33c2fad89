#ifndef ZELK_CONVERTER_RIS_READER_H_
#define ZELK_CONVERTER_RIS_READER_H_

#include <array>
#include <string_view>

#include "common/short_string.h"
#include "converter/layout_reader.h"

namespace zelk::converter {

// Reads RIS, the export format of today's services (APA PsycNet, EBSCOhost, Ovid, ProQuest).
// Lines come read up to 1024 bytes; every rule but the abstract sees their first 255.
//
// A tag line is a capital and a capital or digit, one or two blanks and "-"; its text follows
// the "-" and one blank, trailing blanks removed. Every other line is ignored (blank and short
// lines do not end records):
//   TY               ends the record before it when that holds text (a missing ER)
//   ER               ends the record when it holds text; an empty record writes nothing
//   AU, A1           A1/A2: AddAuthorText(text, "; ", line length, hyphens kept)
//   TI, T1           T1-T3: SetTitle of the record's first title text
//   JF, JO, T2, JA, J2  the journal name: of each tag its first text; the first tag of this
//                    list that has one wins
//   PB               the publisher, up to its first comma: the name when there is no journal
//   PY, Y1, DA       the year: the first four digits in a row; PY over Y1 over DA
//   VL, IS, SP, EP   volume, issue, pages: the first text of each (SP and EP: holding a digit)
//   KW               DE: a descriptor (AddDescriptor)
//   AB, N2           N1-N6: the first with text (FillNotesFromText, up to the line's 1024th
//                    byte)
//   DO               CL: the DOI without its resolver prefix (first DO with text)
//   AN               CL: the accession number, when there is no DO
// The source goes through SetSource when the record ends: "NAME. YEAR;VOLUME(ISSUE):SP-EP",
// each part left out with its separator when missing, the first part present without one.
// A record holds text when any field A1 to N6 has a byte or a source part was given.
// Remembered parts keep the marks of their replaced characters, which follow them into the
// source, so that only the replaced characters written are counted.
class RisReader : public LayoutReader {
 public:
  bool ReadLine(std::string_view line, LineSource& more, PendingRecord& record) override;
  void StartRecord() override;
  bool EndOfInput(PendingRecord& record) override;

 private:
  // Puts the source together into the record; true when the record then holds text. A record
  // without text is emptied and the reader starts it afresh.
  bool FinishRecord(PendingRecord& record);
  // A remembered part keeps the marks of its text (a view of the line read last) beside it.
  void KeepMarks(ChangeMarks& kept, std::string_view text, const PendingRecord& record) {
    if (PiecesMayHoldMarks(record)) KeepMarksOfLine(kept, text, record);
  }
  [[gnu::noinline]] void KeepMarksOfLine(ChangeMarks& kept, std::string_view text,
                                         const PendingRecord& record);
  // CL becomes `text`, a view of the line, with its marks.
  static void SetClassification(PendingRecord& record, std::string_view text);

  static constexpr std::size_t kJournalTags = 5;  // JF, JO, T2, JA, J2
  static constexpr std::size_t kYearTags = 3;     // PY, Y1, DA

  std::array<Str255, kJournalTags> journals_;
  std::array<ShortString<4>, kYearTags> years_;
  Str255 publisher_;
  Str255 volume_, issue_, start_page_, end_page_;
  // The marks of the remembered parts above; parts_marked_ when any of them holds one.
  std::array<ChangeMarks, kJournalTags> journal_marks_{};
  std::array<ChangeMarks, kYearTags> year_marks_{};
  ChangeMarks publisher_marks_;
  ChangeMarks volume_marks_, issue_marks_, start_page_marks_, end_page_marks_;
  bool parts_marked_ = false;
  bool title_taken_ = false;
  bool abstract_taken_ = false;
  bool doi_taken_ = false;
  bool accession_taken_ = false;
};

// The text of a RIS line when it is a tag line (its tag in *tag), else false.
bool RisTagLine(std::string_view line, std::string_view* tag, std::string_view* text);

// A DOI without its resolver prefix ("https://doi.org/", "http://doi.org/",
// "http://dx.doi.org/", "https://dx.doi.org/" or "doi:", in any letter case; one of them) and
// without the blanks that then lead it.
std::string_view DoiWithoutPrefix(std::string_view text);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_RIS_READER_H_
