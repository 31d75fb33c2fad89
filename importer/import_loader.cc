#include "importer/import_loader.h"

#include <string_view>

#include "common/console.h"
#include "common/line_reader.h"
#include "common/program_exit.h"
#include "common/zex_format.h"

namespace zelk::importer {
namespace {

// One instance of each, for the whole run: the field buffers, the record buffer, the
// record number the engine hands back (never read), the counter, the database and the mark.
struct LoaderState {
  FieldBuffers fields;
  ReferenceRecord record;
  fileblock::RecordNumber record_number = 0;
  RecordCount count = 0;
  fileblock::Fileblock fb = nullptr;
  RecordMark mark = ShowStarMark;
};

LoaderState g_loader;

constexpr std::size_t kFatalTextWidth = 80;

}  // namespace

void ShowStarMark() { con_write("*"); }
void ShowNoMark() {}

const FieldBuffers& LoaderFields() { return g_loader.fields; }
const ReferenceRecord& LoaderRecord() { return g_loader.record; }

RecordCount LoadImportText(InputFile& zex, fileblock::Fileblock fb, RecordMark mark) {
  LoaderState& s = g_loader;
  s.fb = fb;
  s.mark = mark;
  s.count = 0;
  ClearFields(s.fields);

  LineReader reader(zex);
  Str255 line;
  if (!reader.AtEnd()) reader.ReadLine(line);  // the first line is never examined
  while (!reader.AtEnd()) {
    reader.ReadLine(line);
    std::string_view text = line.view();
    if (zex::IsSeparator(text)) {
      StoreRecord();
      continue;
    }
    int field = zex::LabelAt(text);
    if (field >= 0) s.fields.Set(static_cast<zex::Field>(field), text.substr(zex::kLabelLength));
  }
  // Field lines after the last separator stay in the buffers and are dropped.
  return s.count;
}

void StoreRecord() {
  LoaderState& s = g_loader;
  BuildRecord(s.fields, s.record);
  fileblock::AddRecord(s.fb, s.record_number, s.record.bytes.data(), s.record.bytes.size());
  if (fileblock::EngineOK) {
    ++s.count;
    s.mark();
    ClearFields(s.fields);
    return;
  }
  std::string cause = fileblock::StatusText(fileblock::EngineStatus);
  if (cause.size() > kFatalTextWidth) cause.resize(kFatalTextWidth);
  con_clear();
  con_write_line("Error.  Halting program.");
  con_write_line("Unable to add a record to the database.");
  con_write_line("Fatal Error: " + cause);
  fileblock::ReleasePagestack();
  // A run that could not store all its records is a failure, not a normal end.
  throw ProgramExit{1};
}

}  // namespace zelk::importer
