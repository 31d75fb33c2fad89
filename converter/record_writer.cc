#include "converter/record_writer.h"

#include <cstring>

#include "common/zex_format.h"
#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

// The text of a field of the pending record (SU, the subject, is not one of its texts).
std::string_view FieldText(const PendingRecord& r, zex::Field field) {
  switch (field) {
    case zex::kA1:
      return r.A1;
    case zex::kA2:
      return r.A2;
    case zex::kT1:
      return r.T1;
    case zex::kT2:
      return r.T2;
    case zex::kT3:
      return r.T3;
    case zex::kPB:
      return r.PB;
    case zex::kP2:
      return r.P2;
    case zex::kCL:
      return r.CL;
    case zex::kDE:
      return r.DE;
    case zex::kSU:
      return {};
    default:
      return r.notes[static_cast<std::size_t>(field - zex::kN1)];
  }
}

// `text_may_hold_cr`: the line reader may have given a CR as a byte of a line.
void WriteField(OutputFile& output, zex::Field field, std::string_view text, bool trim,
                bool text_may_hold_cr) {
  if (text.size() < 2) return;
  if (trim) text = TrimLeft(text);
  std::string_view label = zex::Info(field).label;
  std::size_t room = zex::kMaxLineLength - label.size();
  output.Write(label);
  text = text.substr(0, room);
  // A CR is text only where the line reader gave it as a line's byte (a Unix download);
  // written as it is, it would end the ZEX line for every reader. It is written as a blank.
  if (!text_may_hold_cr || std::memchr(text.data(), '\r', text.size()) == nullptr) {
    output.WriteLine(text);
    return;
  }
  char bytes[zex::kMaxLineLength];
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = text[i] == '\r' ? ' ' : text[i];
  output.WriteLine(std::string_view(bytes, text.size()));
}

// Adds to state.characters_changed the replaced characters of the texts WriteField writes:
// of each field that holds text (two bytes or more), what is left after the trim, cut at the
// line's room. Looks only at texts that hold marks.
void CountWrittenChanges(ConversionState& state) {
  const PendingRecord& r = state.record;
  for (std::uint32_t bits = r.marks.marked; bits != 0; bits &= bits - 1) {
    const auto i = static_cast<std::size_t>(__builtin_ctz(bits));
    if (i >= static_cast<std::size_t>(zex::kFieldCount)) continue;  // CarryText: not written
    const auto field = static_cast<zex::Field>(i);
    std::string_view text = FieldText(r, field);
    if (text.size() < 2) continue;
    const std::size_t whole = text.size();
    const bool trim =
        field == zex::kA1 || field == zex::kA2 || field == zex::kDE || field >= zex::kN1;
    if (trim) text = TrimLeft(text);
    const std::size_t room = zex::kMaxLineLength - zex::Info(field).label.size();
    const std::size_t written = text.size() < room ? text.size() : room;
    state.characters_changed += r.marks[i].CountFrom(whole - text.size(), written);
  }
}

}  // namespace

void WriteRecord(ConversionState& state) {
  PendingRecord& r = state.record;
  OutputFile& out = state.output;
  const bool cr = state.lines_may_hold_cr;
  ++state.record_count;
  if (r.marks.any) CountWrittenChanges(state);
  out.WriteLine(zex::kSeparator);
  WriteField(out, zex::kA1, r.A1, true, cr);
  WriteField(out, zex::kA2, r.A2, true, cr);
  WriteField(out, zex::kT1, r.T1, false, cr);
  WriteField(out, zex::kT2, r.T2, false, cr);
  WriteField(out, zex::kT3, r.T3, false, cr);
  WriteField(out, zex::kPB, r.PB, false, cr);
  WriteField(out, zex::kP2, r.P2, false, cr);
  WriteField(out, zex::kCL, r.CL, false, cr);
  if (!state.subject_text.empty()) {
    out.Write(zex::Info(zex::kSU).label);
    out.WriteLine(state.subject_text);
  }
  WriteField(out, zex::kDE, r.DE, true, cr);
  for (std::size_t k = 0; k < r.notes.size(); ++k) {
    WriteField(out, static_cast<zex::Field>(zex::kN1 + static_cast<int>(k)), r.notes[k], true, cr);
  }
  ResetRecord(r);
}

}  // namespace zelk::converter
