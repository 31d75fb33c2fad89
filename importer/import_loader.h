#ifndef ZELK_IMPORTER_IMPORT_LOADER_H_
#define ZELK_IMPORTER_IMPORT_LOADER_H_

// The import text loader: reads a ZEX file line by line and stores one 1071-byte record in the
// open database at every separator line.
//
// Reading rules: the first line is dropped unexamined; a line with "**" anywhere is a
// separator (nothing else on it is used); a line starting with one of the sixteen labels (all
// four bytes, case exact) sets that field, cut to its capacity, the later line winning; every
// other line is skipped; what follows the last separator is never stored. Lines end at CR
// (an LF right after it belongs to it, a lone LF is data), Ctrl-Z ends the text, and a line
// is read as its first 255 bytes. A file whose first line end is an LF is a Unix text file
// (every LF ends a line), a byte-order mark at its start is dropped, and UTF-8 lines are put
// into the PC set before they are cut (common/line_reader.h).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/file_seam.h"
#include "common/zex_format.h"
#include "fileblock/engine.h"
#include "importer/reference_record.h"

namespace zelk::importer {

// Number of records stored in one run.
using RecordCount = std::uint32_t;

// Shows that one more record was stored (the loader's count has gone up). The screens write
// "*" through the console's standard output (which coalesces screen updates); the benchmark
// shows nothing (an empty lambda); the batch load reports its progress.
using RecordMark = std::function<void()>;

// Everything one load works on: the field buffers, the record buffer, the record number the
// engine hands back (never read), the counter, the database and the mark. The program that
// loads owns one and hands it to LoadImportText; it is read afterwards (and by tests).
struct LoaderState {
  FieldBuffers fields;
  ReferenceRecord record;
  fileblock::RecordNumber record_number = 0;
  RecordCount count = 0;
  // Characters of UTF-8 lines replaced to fit the PC set that the last LoadImportText
  // stored: those within the part of a field line its field keeps, in records stored.
  std::uint64_t characters_changed = 0;
  // For each field, the replaced characters within the text it holds now.
  std::array<std::uint32_t, zex::kFieldCount> field_changes{};
  fileblock::Fileblock fb = nullptr;
  RecordMark mark = [] {};
  // The engine status of the record StoreRecord last refused (0 when none was refused), for
  // the caller to report.
  std::int16_t refused_status = 0;
  // The engine's cause of that refusal ("No space left on device"), or empty.
  std::string refused_cause;
};

// Reads `zex` (open, at its start) and stores its records in `fb` with AddRecord. Returns the
// number stored. A refused record stops the load there: `refused_status` and `refused_cause`
// say why, and the records stored before stay. A read failure throws RuntimeError.
RecordCount LoadImportText(
    LoaderState& loader, InputFile& zex, fileblock::Fileblock fb, RecordMark mark = [] {});

// Builds the record from the field buffers and adds it to the database being loaded. On
// success: the counter goes up, the mark is shown, the fields are cleared and the result is
// true. When the engine refuses the record: `refused_status` and `refused_cause` are set and
// the result is false.
bool StoreRecord(LoaderState& loader);

// "Fatal Error: " and the engine's text for `status` cut to 80 characters: the last line of
// the importer's reports of a refused record and of a database not closed correctly.
std::string FatalErrorLine(std::int16_t status);

// The field a line feeds: the field whose label (two code bytes, colon, blank) begins the
// line, case exact, or -1.
int LabelField(std::string_view line);

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_IMPORT_LOADER_H_
