#include "importer/batch_load.h"

#include <sys/stat.h>

#include "common/file_seam.h"
#include "fileblock/engine.h"
#include "fileblock/file_layer.h"
#include "importer/database_name.h"
#include "importer/reference_record.h"
#include "importer/zelk_layout.h"

namespace zelk::importer {
namespace {

using fileblock::EngineOK;
using fileblock::EngineStatus;

constexpr std::int32_t kPagestackReserve = 30000;

std::string StatusPart(std::int16_t status) { return StatusAndCause(status); }

// The failure of `what` (an open or a creation of `data_file`): another program at the
// database is said as such; a database not closed correctly names the repair.
[[noreturn]] void FailOn(const std::string& what, const std::string& data_file,
                         const std::string& typed) {
  if (fileblock::EngineCause.kind == fileblock::CauseKind::kInUse && !EngineOK) {
    fileblock::ReleasePagestack();
    throw LoadFailure(data_file + " is in use by another program");
  }
  const bool flagged = fileblock::EngineCause.kind == fileblock::CauseKind::kNotClosedCorrectly;
  const std::string message = what + " " + data_file + ": " + StatusPart(EngineStatus);
  fileblock::ReleasePagestack();
  throw LoadFailure(message, flagged ? RepairHint(typed) : std::string());
}

[[noreturn]] void Fail(const std::string& message) {
  fileblock::ReleasePagestack();
  throw LoadFailure(message);
}

// The ZEX file opened under the name it is found by (letter case as the screens find it);
// standard input for "-"; a pipe (`<(zcat x.gz)`) under its own name.
void OpenZex(const std::string& typed, InputFile& zex) {
  if (typed == "-") {
    zex.Open("/dev/stdin", FileKind::kAnyFile);
    return;
  }
  std::string found;
  if (InputFileExists(typed, found)) {
    zex.Open(found);
    return;
  }
  FileStatus info;
  if (!GetFileStatus(typed, &info)) Fail(typed + " not found");
  if (S_ISDIR(info.mode)) Fail(typed + " is a directory, not a ZEX file");
  zex.Open(typed, FileKind::kAnyFile);
}

void CreateDatabase(const DatabaseName& name, const std::string& data_file,
                    const std::string& typed) {
  fileblock::Fileblock created = nullptr;
  fileblock::CreateFileblock(created, name.view(), static_cast<std::int32_t>(kRecordLength),
                             kZelkKeyCount, kZelkKeyTable);
  if (!EngineOK) {
    // Another program made the data file since it was looked for: it is opened as it stands.
    const fileblock::EngineCauseInfo& cause = fileblock::EngineCause;
    if (cause.kind == fileblock::CauseKind::kExists && cause.file == data_file) return;
    FailOn("cannot create", data_file, typed);
  }
  fileblock::CloseAllFileblocks();
  if (!EngineOK) FailOn("cannot create", data_file, typed);
}

}  // namespace

std::string StatusAndCause(std::int16_t status) {
  std::string part = "error " + std::to_string(status) + ": " + fileblock::StatusText(status);
  const std::string cause = fileblock::EngineCauseText();
  if (!cause.empty()) part += " (" + cause + ")";
  return part;
}

std::string RepairHint(const std::string& name) {
  return "Not closed correctly: zelkload --repair " + name + " mends it.";
}

BatchLoadResult RunBatchLoad(const BatchLoad& job, LoadProgress& progress) {
  fileblock::InitPagestack(fileblock::FreeHeap() - kPagestackReserve);
  if (!EngineOK) throw LoadFailure("Insufficient memory to run this application");

  InputFile zex;
  OpenZex(job.zex, zex);

  const DatabaseName name = ReduceDatabaseName(job.database);
  BatchLoadResult result;
  result.data_file_name = fileblock::DataFileName(name.view());
  if (!DatabaseExists(name.view())) {
    if (!job.create) {
      Fail(result.data_file_name + " does not exist (add --create to make a new database)");
    }
    CreateDatabase(name, result.data_file_name, job.database);
  }
  result.data_file_name = fileblock::ActiveFileLayer().Resolve(result.data_file_name);

  fileblock::Fileblock fb = nullptr;
  fileblock::OpenFileblock(fb, name.view());
  if (!EngineOK) FailOn("cannot open", result.data_file_name, job.database);
  const std::int32_t length = fileblock::RecordLengthOf(fb);
  if (length != static_cast<std::int32_t>(kRecordLength)) {
    fileblock::CloseFileblock(fb);
    Fail(result.data_file_name + " holds records of " + std::to_string(length) + " bytes, not " +
         std::to_string(kRecordLength) + ": it is not a ZELK database; no record was added to it");
  }

  LoaderState loader;
  // The mark comes after the count went up: the count is the records stored so far.
  const RecordMark mark = [&progress, &zex, &loader] { progress.RecordStored(loader.count, zex); };
  // A file that holds bytes but not one record is not what the user meant to load.
  const bool has_text = zex.Available() > 0 || zex.Fill();
  progress.LoadStarted(result.data_file_name);
  try {
    result.count = LoadImportText(loader, zex, fb, mark);
    result.characters_changed = loader.characters_changed;
    progress.LoadFinished();
  } catch (const ProgramExit& exit) {
    const std::int16_t refused = loader.refused_status;
    if (exit.code != 1 || refused == 0) throw;
    // The records stored before stay; the engine's exit step closes the database.
    std::string part = "error " + std::to_string(refused) + ": " + fileblock::StatusText(refused);
    if (!loader.refused_cause.empty()) part += " (" + loader.refused_cause + ")";
    throw LoadFailure("unable to add a record to the database: " + part);
  }

  fileblock::CloseFileblock(fb);
  if (!EngineOK) {
    const std::string message =
        result.data_file_name + " was not closed correctly: " + StatusPart(EngineStatus);
    fileblock::ReleasePagestack();
    throw LoadFailure(message, RepairHint(job.database));
  }
  fileblock::ReleasePagestack();
  if (result.count == 0 && has_text) {
    zex.Close();
    throw LoadFailure("no records found in " +
                      (job.zex == "-" ? std::string("standard input") : job.zex));
  }
  zex.Close();
  return result;
}

}  // namespace zelk::importer
