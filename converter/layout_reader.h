#ifndef ZELK_CONVERTER_LAYOUT_READER_H_
#define ZELK_CONVERTER_LAYOUT_READER_H_

#include <string_view>

#include "converter/line_source.h"
#include "converter/pending_record.h"

namespace zelk::converter {

// True when A1, T1, PB or DE holds at least one byte: a record of the CD-ROM layouts worth
// ending.
bool HoldsMainText(const PendingRecord& record);

// The reader of one download layout. The conversion loop makes one for each conversion and
// hands it every line it does not end a record with itself; a reader fills the pending record
// and sees neither the files nor the loop.
class LayoutReader {
 public:
  virtual ~LayoutReader() = default;

  // Converts one line into `record`; may take further lines from `more`. Returns true when the
  // line ends the record: the loop then writes it (whatever it holds) and resets it.
  virtual bool ReadLine(std::string_view line, LineSource& more, PendingRecord& record) = 0;

  // The record ends and is written right after this call (at a short line, at a line the
  // reader said ends it, and at the end of the input): the reader puts into its fields what
  // it still holds for it. By default nothing.
  virtual void CompleteRecord(PendingRecord& /*record*/) {}

  // The record was written or emptied: the reader forgets what it kept for it.
  virtual void StartRecord() {}

  // At the end of the input: readies the pending record for writing and says whether it is
  // to be written. By default when it holds A1, T1, PB or DE text.
  virtual bool EndOfInput(PendingRecord& record) { return HoldsMainText(record); }
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_LAYOUT_READER_H_
