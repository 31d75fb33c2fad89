#ifndef ZELK_CONVERTER_ERIC_READER_H_
#define ZELK_CONVERTER_ERIC_READER_H_

#include <string_view>

#include "common/short_string.h"
#include "converter/layout_reader.h"

namespace zelk::converter {

// Reads ERIC downloads of two kinds: the CD-ROM's labelled lines and today's .nbib files (the
// tagged lines of PubMed's syntax with ERIC's tags). Every rule but a tag line's abstract sees
// the line's first 255 bytes.
//
// A tag line holds two to four capitals padded with blanks to four columns and "-" in column
// 5; its text is column 7 on, trailing blanks removed:
//   AU   A1/A2: AddAuthorText(text, "; ", line length, hyphens kept)
//   TI   T1-T3: SetTitle(text)
//   JT   the journal, SO the source details (each line replaces its tag's text):
//        PB/P2 = SetSource(JT "; " SO), or of the one that has come alone
//   OT   DE: a descriptor (AddDescriptor)
//   OID  CL = text
//   AB   N1-N6: the text up to the line's 1024th byte (FillNotesFromText); the first AB with
//        text in a record wins
//   OWN  ends the record before it when that holds A1, T1, PB or DE text
// Other tags are ignored. Once a tag line has come, the file's other lines are ignored.
//
// Any other line is read by the CD-ROM labels; a line in which "DTN:" occurs ends the record
// (after its other labels are applied). Searched anywhere in the line, in order:
//   "AU:"  A1/A2: AddAuthorText(line less 3 bytes, " ", line length, hyphens to blanks)
//   "TI:"  T1-T3: SetTitle(line less 4 bytes)
//   "JN:"  PB/P2: the name up to its first ";" title-cased with hyphens as blanks, blank runs
//                 shortened, SetSource
//   "AN:"  CL = line less 4 bytes; the tests below go on with that shortened line
//   "DE:"  DE:    line less 4 bytes, without ";" and "*", SetDescriptors
//   "IS:"  N1-N6: the next input line (not counted) read long and put into the notes by
//                 FillNotesFromLongLine, unless the input is at its end.
class EricReader : public LayoutReader {
 public:
  bool ReadLine(std::string_view line, LineSource& more, PendingRecord& record) override;
  void StartRecord() override;

 private:
  bool ReadTagLine(std::string_view tag, std::string_view line, std::string_view long_line,
                   PendingRecord& record);
  bool ReadCdRomLine(std::string_view line, LineSource& more, PendingRecord& record);

  bool tags_seen_ = false;  // a tag line has come in this file
  // Of the record being read:
  Str255 journal_;                    // the last JT text
  Str255 source_details_;             // the last SO text
  ChangeMarks journal_marks_;         // the marks of journal_
  ChangeMarks source_details_marks_;  // the marks of source_details_
  bool journal_come_ = false;
  bool source_details_come_ = false;
  bool abstract_taken_ = false;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_ERIC_READER_H_
