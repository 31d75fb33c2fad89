#ifndef ZELK_IMPORTER_BATCH_LOAD_H_
#define ZELK_IMPORTER_BATCH_LOAD_H_

// The load run from the command line, through the session the screens use (LoadSession):
// the page buffers, the database created when missing and asked for, opened and its record
// length checked, the ZEX file's records added, the database closed. Only the questions are
// answered by arguments, and the reports go to the caller.

#include <string>
#include <string_view>

#include "common/file_seam.h"
#include "common/program_exit.h"
#include "importer/import_loader.h"
#include "importer/load_session.h"

namespace zelk::importer {

// A batch load that ends where the screens end with exit code 1: `message` says why (with the
// engine's status number and text where there is one).
struct LoadFailure : ProgramExit {
  explicit LoadFailure(std::string text, std::string way_out = {})
      : ProgramExit{1}, message(std::move(text)), hint(std::move(way_out)) {}
  std::string message;
  std::string hint;  // a second line that names the way out, or empty
};

// Told after each stored record; may throw ProgramExit to end the run (the records stored
// before stay, and the engine's exit step closes the database).
class LoadProgress {
 public:
  virtual ~LoadProgress() = default;
  virtual void RecordStored(RecordCount count, const InputFile& zex) = 0;
  // The database `data_file` is open and the records are about to be read; and the ZEX file
  // has been read to its end (the close follows).
  virtual void LoadStarted(const std::string& data_file) { (void)data_file; }
  virtual void LoadFinished() {}
};

class NoLoadProgress : public LoadProgress {
 public:
  void RecordStored(RecordCount, const InputFile&) override {}
};

struct BatchLoad {
  std::string database;  // as typed: the ".DAT" name rule applies
  std::string zex;       // the ZEX file; "-" is standard input
  bool create = false;   // create the database when it does not exist
};

struct BatchLoadResult {
  std::string data_file_name;  // NAME.DAT as found (or created) on disk
  RecordCount count = 0;       // records added
  // Characters replaced to fit the PC set in the text the added records hold.
  std::uint64_t characters_changed = 0;
};

// Runs the load. Needs the engine set up (InitEngine) and leaves the page buffers released.
// Failures: LoadFailure for everything the screens end with 1 (memory, a ZEX file that is not
// found, a missing database without `create`, creation, opening, a database another program
// is writing to, a foreign record length, a refused record, a failed close, a ZEX file that
// is not empty but gives no record); RuntimeError for a read failure of the ZEX file. The
// engine's status number and text come with the cause behind them where there is one.
BatchLoadResult RunBatchLoad(const BatchLoad& job, LoadProgress& progress);

// RunBatchLoad with its LoadFailure as a value: true with `result` set, or false with
// `failure` set. A break (ProgramExit from `progress`) and a read failure of the ZEX file
// (RuntimeError) still end the run.
bool TryBatchLoad(const BatchLoad& job, LoadProgress& progress, BatchLoadResult& result,
                  LoadFailure& failure);

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_BATCH_LOAD_H_
