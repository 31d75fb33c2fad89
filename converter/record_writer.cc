#include "converter/record_writer.h"

#include "common/zex_format.h"
#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

// `unix_text`: the download is a Unix text file, whose lines may hold a CR. `marks`, when
// given, are the field's replaced characters: those written are added to `changed`.
void WriteField(OutputFile& output, zex::Field field, std::string_view text, bool trim,
                bool unix_text, const ChangeMarks* marks, std::uint64_t& changed) {
  if (text.size() < 2) return;
  const std::size_t whole = text.size();
  if (trim) text = TrimLeft(text);
  const std::size_t trimmed = whole - text.size();
  std::string_view label = zex::Info(field).label;
  std::size_t room = zex::kMaxLineLength - label.size();
  output.Write(label);
  text = text.substr(0, room);
  if (marks != nullptr) changed += MarksBefore(*marks >> trimmed, text.size()).count();
  // A CR can be text only in a Unix download; written as it is, it would end the ZEX line
  // for every reader. It is written as a blank.
  if (!unix_text || text.find('\r') == std::string_view::npos) {
    output.WriteLine(text);
    return;
  }
  char bytes[zex::kMaxLineLength];
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = text[i] == '\r' ? ' ' : text[i];
  output.WriteLine(std::string_view(bytes, text.size()));
}

}  // namespace

bool HoldsMainText(const PendingRecord& record) {
  return !record.A1.empty() || !record.T1.empty() || !record.PB.empty() || !record.DE.empty();
}

void WriteRecord(ConversionState& state) {
  PendingRecord& r = state.record;
  OutputFile& out = state.output;
  const bool unix_text = state.reader.line_ends() == LineReader::LineEnds::kUnix;
  ++state.record_count;
  out.WriteLine(zex::kSeparator);
  // The marks are looked at only when the record holds some.
  auto marks = [&r](zex::Field f) -> const ChangeMarks* {
    return r.Marks.any ? &r.Marks[static_cast<std::size_t>(f)] : nullptr;
  };
  std::uint64_t& changed = state.characters_changed;
  WriteField(out, zex::kA1, r.A1, true, unix_text, marks(zex::kA1), changed);
  WriteField(out, zex::kA2, r.A2, true, unix_text, marks(zex::kA2), changed);
  WriteField(out, zex::kT1, r.T1, false, unix_text, marks(zex::kT1), changed);
  WriteField(out, zex::kT2, r.T2, false, unix_text, marks(zex::kT2), changed);
  WriteField(out, zex::kT3, r.T3, false, unix_text, marks(zex::kT3), changed);
  WriteField(out, zex::kPB, r.PB, false, unix_text, marks(zex::kPB), changed);
  WriteField(out, zex::kP2, r.P2, false, unix_text, marks(zex::kP2), changed);
  WriteField(out, zex::kCL, r.CL, false, unix_text, marks(zex::kCL), changed);
  if (!state.subject_text.empty()) {
    out.Write(zex::Info(zex::kSU).label);
    out.WriteLine(state.subject_text);
  }
  WriteField(out, zex::kDE, r.DE, true, unix_text, marks(zex::kDE), changed);
  for (std::size_t k = 0; k < r.Notes.size(); ++k) {
    const auto field = static_cast<zex::Field>(zex::kN1 + static_cast<int>(k));
    WriteField(out, field, r.Notes[k], true, unix_text, marks(field), changed);
  }
  ResetRecord(r);
}

}  // namespace zelk::converter
