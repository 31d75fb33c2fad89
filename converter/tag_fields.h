#ifndef ZELK_CONVERTER_TAG_FIELDS_H_
#define ZELK_CONVERTER_TAG_FIELDS_H_

#include <string_view>

#include "converter/pending_record.h"

namespace zelk::converter {

// The field rules that the tagged exports of today (ERIC's .nbib files, RIS) share.

// The text without its trailing blanks (code 32).
std::string_view TrimTrailingBlanks(std::string_view text);

// One descriptor: its leading "*" and blanks are removed; then DE becomes the text, or DE,
// "; " and the text, when that fits in 60 bytes; otherwise (and for a text left empty) DE
// stays as it is. The marks of the text (a view of the line read last) go with it.
void AddDescriptor(PendingRecord& record, std::string_view text);

// An abstract: N1 to N6 each take the line of WrapText(rest, 70) of what is left of the whole
// text (no cut at 255 in between); what does not fit into N6 is dropped. The text is a view
// of the line read last (of any length): each note gets the marks of its piece of it.
void FillNotesFromText(PendingRecord& record, std::string_view text);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_TAG_FIELDS_H_
