#include "importer/batch_load.h"

#include <sys/stat.h>

#include "common/text_file.h"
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

std::string StatusPart(std::int16_t status) {
  return "error " + std::to_string(status) + ": " + fileblock::StatusText(status);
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

void CreateDatabase(const DatabaseName& name, const std::string& data_file) {
  fileblock::Fileblock created = nullptr;
  fileblock::CreateFileblock(created, name.view(), static_cast<std::int32_t>(kRecordLength),
                             kZelkKeyCount, kZelkKeyTable);
  if (!EngineOK) Fail("cannot create " + data_file + ": " + StatusPart(EngineStatus));
  fileblock::CloseAllFileblocks();
  if (!EngineOK) Fail("cannot create " + data_file + ": " + StatusPart(EngineStatus));
}

}  // namespace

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
    CreateDatabase(name, result.data_file_name);
  }
  result.data_file_name = fileblock::ActiveFileLayer().Resolve(result.data_file_name);

  fileblock::Fileblock fb = nullptr;
  fileblock::OpenFileblock(fb, name.view());
  if (!EngineOK) Fail("cannot open " + result.data_file_name + ": " + StatusPart(EngineStatus));
  const std::int32_t length = fileblock::RecordLengthOf(fb);
  if (length != static_cast<std::int32_t>(kRecordLength)) {
    fileblock::CloseFileblock(fb);
    Fail(result.data_file_name + " holds records of " + std::to_string(length) + " bytes, not " +
         std::to_string(kRecordLength) + ": it is not a ZELK database; no record was added to it");
  }

  LoaderState loader;
  // The mark comes after the count went up: the count is the records stored so far.
  const RecordMark mark = [&progress, &zex, &loader] { progress.RecordStored(loader.count, zex); };
  try {
    result.count = LoadImportText(loader, zex, fb, mark);
    result.characters_changed = loader.characters_changed;
  } catch (const ProgramExit& exit) {
    const std::int16_t refused = loader.refused_status;
    if (exit.code != 1 || refused == 0) throw;
    // The records stored before stay; the engine's exit step closes the database.
    throw LoadFailure("unable to add a record to the database: " + StatusPart(refused));
  }

  fileblock::CloseFileblock(fb);
  if (!EngineOK) {
    Fail(result.data_file_name + " was not closed correctly: " + StatusPart(EngineStatus));
  }
  fileblock::ReleasePagestack();
  zex.Close();
  return result;
}

}  // namespace zelk::importer
