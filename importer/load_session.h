#ifndef ZELK_IMPORTER_LOAD_SESSION_H_
#define ZELK_IMPORTER_LOAD_SESSION_H_

// One load from start to end, for the screens and the batch mode alike: the page buffers set
// up, the database opened (created first when it is missing and the caller agrees), its record
// length checked, the ZEX file's records added, the database closed. Every step returns a
// status value; nothing here prints or ends the run. The questions and reports that differ
// between the screens (the console) and the batch mode (arguments, standard error) go through
// LoadDialog. A break or a read failure of the ZEX file still ends the run (ProgramExit,
// RuntimeError); the engine's exit step then closes the database.

#include <cstdint>
#include <string>

#include "common/file_seam.h"
#include "fileblock/engine.h"
#include "importer/database_name.h"
#include "importer/import_loader.h"

namespace zelk::importer {

// Where a step of the load ended.
enum class LoadEnd {
  kDone,              // the step did what it was asked
  kNoMemory,          // the page buffers do not fit
  kNotCreated,        // the database is missing and the dialog said not to create it
  kCreateFailed,      // creating it failed
  kCreatedMeanwhile,  // another program made the data file between the look and the creation
  kOpenFailed,        // opening it failed (another writer holds it, not closed correctly, ...)
  kForeignLength,     // it holds records of another length: closed again, unchanged
  kRecordRefused,     // the engine refused a record: the records before it stay
  kCloseFailed,       // the close at the end failed: the header may not count the records
};

// A step's result: where it ended, and the engine's status and cause at that moment.
struct LoadStatus {
  LoadEnd end = LoadEnd::kDone;
  std::int16_t engine_status = 0;
  fileblock::CauseKind cause = fileblock::CauseKind::kNone;
  std::string cause_text;          // the engine's cause ("No space left on device"), or empty
  std::int32_t record_length = 0;  // the foreign record length for kForeignLength
  bool ok() const { return end == LoadEnd::kDone; }
};

// The questions a load asks and what it tells on its way.
class LoadDialog {
 public:
  virtual ~LoadDialog() = default;
  // The database does not exist: whether to create it.
  virtual bool CreateMissing() = 0;
  // The database was just created (its files are closed again next).
  virtual void Created() {}
  // Whether a data file another program made between the look and the creation is opened as
  // it stands (true) or the creation counts as failed (false).
  virtual bool OpensDatabaseMadeMeanwhile() const { return false; }
};

// "error 10010: Index file probably corrupt (not closed correctly)": the status number and
// text of the engine's last failure, and the cause behind them when the engine knows it.
std::string StatusAndCause(std::int16_t status);

// "Not closed correctly: zelkload --repair NAME mends it." for the database `name` as typed.
std::string RepairHint(const std::string& name);

// "error N: TEXT (CAUSE)" for the status of a failed step (without the cause when there is
// none).
std::string StatusAndCause(const LoadStatus& status);

class LoadSession {
 public:
  // Sets up the page buffers (kNoMemory when they do not fit).
  LoadStatus Reserve();
  // Gives the page buffers back; harmless when none are set up.
  void Release();

  // Opens the database `name` for writing, creating it first when it is missing and
  // `dialog` agrees. kDone: database() is open and holds records of the ZELK length.
  LoadStatus OpenOrCreate(const DatabaseName& name, LoadDialog& dialog);

  // Adds the records of `zex` (open, at its start), showing `mark` after each. kDone when the
  // whole file was read; kRecordRefused when the engine refused one (count() were added).
  LoadStatus Load(InputFile& zex, const RecordMark& mark);

  // Closes the database; kCloseFailed when the close did not complete.
  LoadStatus Close();

  // NAME.DAT for the name last opened, as the rule forms it (not looked up on disk).
  const std::string& data_file() const { return data_file_; }
  fileblock::Fileblock& database() { return fb_; }
  const LoaderState& loader() const { return loader_; }
  LoaderState& loader() { return loader_; }
  RecordCount count() const { return loader_.count; }

 private:
  fileblock::Fileblock fb_ = nullptr;
  std::string data_file_;
  LoaderState loader_;
};

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_LOAD_SESSION_H_
