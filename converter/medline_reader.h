#ifndef ZELK_CONVERTER_MEDLINE_READER_H_
#define ZELK_CONVERTER_MEDLINE_READER_H_

#include <string_view>

#include "converter/layout_reader.h"

namespace zelk::converter {

// Converts one line of a MEDLINE download (tags "XX  - ", text from column 7). In order:
//   "AU  -" occurs       A1/A2: AddAuthorText(column 7 on, "; ", line length, hyphens kept)
//   "TI  -" occurs       T1 = column 7 on wrapped at 70, the rest kept in CarryText; sets
//                        TitleSeen; the tests below go on with the line less six bytes
//   two leading blanks   T2: first title continuation, when the line just before was the
//                        title line (CarryText, a blank and column 7 on, wrapped at 70)
//   two leading blanks   T3: second title continuation, when the line just before was the
//                        first one (CarryText, a blank and column 7 on, not wrapped)
//   "MH  -" occurs       DE += blank + heading with blanks as "-", while it stays short
//   "SO  -" occurs       PB/P2: SetSource(column 7 on); CarryText keeps the rest
// A continuation line of any other field passes the later tests and is normally ignored.
// The title ends at the first line after the title line (or after its first continuation)
// that no continuation rule takes (an author line, a new title line, any other line), and
// at the end of the record. Its rest is then not lost: it goes into T2 (wrapped at 70) when
// T2 is not taken, and what is left into T3 when T3 is not taken; the lines so filled count
// as taken. That is decided before the line's own rules run.
// No line ends a record by itself.
void ReadMedlineLine(PendingRecord& record, std::string_view line);

class MedlineReader : public LayoutReader {
 public:
  bool ReadLine(std::string_view line, LineSource&, PendingRecord& record) override {
    ReadMedlineLine(record, line);
    return false;
  }
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_MEDLINE_READER_H_
