#include "importer/import_loader.h"

#include <string_view>

#include "common/line_reader.h"
#include "common/zex_format.h"

namespace zelk::importer {
namespace {

constexpr std::size_t kFatalTextWidth = 80;

}  // namespace

int LabelField(std::string_view line) {
  // Most lines of a ZEX file are field lines, so the test is done on the two code bytes
  // directly instead of comparing against each of the sixteen labels in turn.
  if (line.size() < zex::kLabelLength || line[2] != ':' || line[3] != ' ') return -1;
  const char second = line[1];
  switch (line[0]) {
    case 'A':
      return second == '1' ? zex::kA1 : second == '2' ? zex::kA2 : -1;
    case 'T':
      return second == '1' ? zex::kT1 : second == '2' ? zex::kT2 : second == '3' ? zex::kT3 : -1;
    case 'P':
      return second == 'B' ? zex::kPB : second == '2' ? zex::kP2 : -1;
    case 'C':
      return second == 'L' ? zex::kCL : -1;
    case 'S':
      return second == 'U' ? zex::kSU : -1;
    case 'D':
      return second == 'E' ? zex::kDE : -1;
    case 'N':
      return second >= '1' && second <= '6' ? zex::kN1 + (second - '1') : -1;
    default:
      return -1;
  }
}

std::string FatalErrorLine(std::int16_t status) {
  std::string cause = fileblock::StatusText(status);
  if (cause.size() > kFatalTextWidth) cause.resize(kFatalTextWidth);
  return "Fatal Error: " + cause;
}

RecordCount LoadImportText(LoaderState& s, InputFile& zex, fileblock::Fileblock fb,
                           RecordMark mark) {
  s.fb = fb;
  s.mark = mark;
  s.count = 0;
  s.refused_status = 0;
  s.refused_cause.clear();
  s.characters_changed = 0;
  ClearFields(s.fields);
  s.field_changes.fill(0);

  LineReader reader(zex);
  char line[Str255::kCapacity];                // the current line: its first 255 bytes
  if (!reader.AtEnd()) reader.ReadLine(line);  // the first line is never examined
  while (!reader.AtEnd()) {
    const std::string_view text = reader.ReadLine(line);
    if (zex::IsSeparator(text)) {
      if (!StoreRecord(s)) return s.count;  // the records before the refused one stay
      continue;
    }
    const int field = LabelField(text);
    if (field >= 0) {
      const auto f = static_cast<zex::Field>(field);
      const std::string_view value = text.substr(zex::kLabelLength);
      s.fields.Set(f, value);
      // Only what the field keeps counts: the record holds nothing of the rest.
      s.field_changes[static_cast<std::size_t>(field)] =
          static_cast<std::uint32_t>(reader.ChangesWithin(value.substr(0, zex::Info(f).capacity)));
    }
  }
  // Field lines after the last separator stay in the buffers and are dropped.
  return s.count;
}

bool StoreRecord(LoaderState& s) {
  BuildRecord(s.fields, s.record);
  fileblock::AddRecord(s.fb, s.record_number, s.record.bytes.data(), s.record.bytes.size());
  if (fileblock::EngineOK) {
    ++s.count;
    for (std::uint32_t& changes : s.field_changes) {
      s.characters_changed += changes;
      changes = 0;
    }
    s.mark();
    ClearFields(s.fields);
    return true;
  }
  s.refused_status = fileblock::EngineStatus;
  s.refused_cause = fileblock::EngineCauseText();
  return false;
}

}  // namespace zelk::importer
