#include "converter/record_writer.h"

#include <cstring>

#include "common/zex_format.h"
#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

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

}  // namespace

void WriteRecord(ConversionState& state) {
  PendingRecord& r = state.record;
  OutputFile& out = state.output;
  const bool cr = state.lines_may_hold_cr;
  ++state.record_count;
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
  for (std::size_t k = 0; k < r.Notes.size(); ++k) {
    WriteField(out, static_cast<zex::Field>(zex::kN1 + static_cast<int>(k)), r.Notes[k], true, cr);
  }
  ResetRecord(r);
}

}  // namespace zelk::converter
