#include "converter/tag_fields.h"

#include "converter/text_ops.h"

namespace zelk::converter {

std::string_view TrimTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

void AddDescriptor(PendingRecord& record, std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && (text[first] == '*' || text[first] == ' ')) ++first;
  text = text.substr(first);
  if (text.empty()) return;
  constexpr std::size_t kRoom = 60;
  if (record.DE.empty()) {
    if (text.size() <= kRoom) record.DE = text;
  } else if (record.DE.size() + 2 + text.size() <= kRoom) {
    record.DE += "; ";
    record.DE += text;
  }
}

void FillNotesFromText(PendingRecord& record, std::string_view text) {
  for (Str255& note : record.Notes) {
    std::size_t rest_start = 0;
    const std::size_t length = WrapPoint(text, 70, rest_start);
    note = text.substr(0, length);
    text = text.substr(rest_start);
  }
}

}  // namespace zelk::converter
