#include "importer/batch_load.h"

#include <sys/stat.h>

#include "common/file_seam.h"
#include "fileblock/engine.h"
#include "fileblock/file_layer.h"
#include "importer/database_name.h"
#include "importer/load_session.h"
#include "importer/reference_record.h"
#include "importer/zelk_layout.h"

namespace zelk::importer {
namespace {

// The batch mode's answers: a missing database is created when the command line asks for it;
// one another program made meanwhile is opened as it stands.
class BatchDialog : public LoadDialog {
 public:
  explicit BatchDialog(bool create) : create_(create) {}
  bool CreateMissing() override { return create_; }
  bool OpensDatabaseMadeMeanwhile() const override { return true; }

 private:
  bool create_;
};

// A failure of the load: the page buffers go, `failure` says why.
bool Fail(LoadSession& session, LoadFailure& failure, const std::string& message,
          const std::string& hint = {}) {
  session.Release();
  failure = LoadFailure(message, hint);
  return false;
}

// The ZEX file opened under the name it is found by (letter case as the screens find it);
// standard input for "-"; a pipe (`<(zcat x.gz)`) under its own name. False (and `failure`)
// when there is no such file or it is a directory.
bool OpenZex(LoadSession& session, const std::string& typed, InputFile& zex, LoadFailure& failure) {
  if (typed == "-") {
    zex.Open("/dev/stdin", FileKind::kAnyFile);
    return true;
  }
  std::string found;
  if (InputFileExists(typed, found)) {
    zex.Open(found);
    return true;
  }
  FileStatus info;
  if (!GetFileStatus(typed, &info)) return Fail(session, failure, typed + " not found");
  if (S_ISDIR(info.mode)) {
    return Fail(session, failure, typed + " is a directory, not a ZEX file");
  }
  zex.Open(typed, FileKind::kAnyFile);
  return true;
}

// The failure of an open or a creation of the database: another program at the database is
// said as such; a database not closed correctly names the repair.
bool FailToOpen(LoadSession& session, const LoadStatus& status, const std::string& data_file,
                const std::string& typed, LoadFailure& failure) {
  switch (status.end) {
    case LoadEnd::kNotCreated:
      return Fail(session, failure,
                  data_file + " does not exist (add --create to make a new database)");
    case LoadEnd::kForeignLength:
      return Fail(session, failure,
                  data_file + " holds records of " + std::to_string(status.record_length) +
                      " bytes, not " + std::to_string(kRecordLength) +
                      ": it is not a ZELK database; no record was added to it");
    default:
      break;
  }
  if (status.cause == fileblock::CauseKind::kInUse) {
    return Fail(session, failure, data_file + " is in use by another program");
  }
  const bool flagged = status.cause == fileblock::CauseKind::kNotClosedCorrectly;
  const char* what = status.end == LoadEnd::kOpenFailed ? "cannot open" : "cannot create";
  return Fail(session, failure, std::string(what) + " " + data_file + ": " + StatusAndCause(status),
              flagged ? RepairHint(typed) : std::string());
}

}  // namespace

bool TryBatchLoad(const BatchLoad& job, LoadProgress& progress, BatchLoadResult& result,
                  LoadFailure& failure) {
  LoadSession session;
  if (!session.Reserve().ok()) {
    failure = LoadFailure("Insufficient memory to run this application");
    return false;
  }

  InputFile zex;
  if (!OpenZex(session, job.zex, zex, failure)) return false;

  const DatabaseName name = ReduceDatabaseName(job.database);
  BatchDialog dialog(job.create);
  LoadStatus status = session.OpenOrCreate(name, dialog);
  result = BatchLoadResult();
  result.data_file_name = session.data_file();
  // A failure before the open names the data file as the rule forms it, a later one as found.
  if (status.end == LoadEnd::kNotCreated || status.end == LoadEnd::kCreateFailed) {
    return FailToOpen(session, status, result.data_file_name, job.database, failure);
  }
  result.data_file_name = fileblock::ActiveFileLayer().Resolve(result.data_file_name);
  if (!status.ok()) {
    return FailToOpen(session, status, result.data_file_name, job.database, failure);
  }

  // The mark comes after the count went up: the count is the records stored so far.
  const RecordMark mark = [&progress, &zex, &session] {
    progress.RecordStored(session.count(), zex);
  };
  // A file that holds bytes but not one record is not what the user meant to load.
  const bool has_text = zex.Available() > 0 || zex.Fill();
  progress.LoadStarted(result.data_file_name);
  status = session.Load(zex, mark);
  if (status.end == LoadEnd::kRecordRefused) {
    // The records stored before stay; the engine's exit step closes the database.
    return Fail(session, failure,
                "unable to add a record to the database: " + StatusAndCause(status));
  }
  result.count = session.count();
  result.characters_changed = session.loader().characters_changed;
  progress.LoadFinished();

  status = session.Close();
  if (!status.ok()) {
    return Fail(session, failure,
                result.data_file_name + " was not closed correctly: " + StatusAndCause(status),
                RepairHint(job.database));
  }
  session.Release();
  zex.Close();
  if (result.count == 0 && has_text) {
    failure = LoadFailure("no records found in " +
                          (job.zex == "-" ? std::string("standard input") : job.zex));
    return false;
  }
  return true;
}

BatchLoadResult RunBatchLoad(const BatchLoad& job, LoadProgress& progress) {
  BatchLoadResult result;
  LoadFailure failure{std::string()};
  if (!TryBatchLoad(job, progress, result, failure)) throw failure;
  return result;
}

}  // namespace zelk::importer
