/*
 * Carries an import through Reserve, OpenOrCreate, Load and Close, called in that order, with
 * Release to give the buffers back. Engine failures show in globals, which are copied into a
 * LoadStatus straight after the failing call so that later calls cannot change the report. The
 * open database in fb_ and the counts in loader_ link the steps: a refused record ends Load but
 * leaves the database open, so Close is still due.
 */
#include "importer/load_session.h"

#include "importer/reference_record.h"
#include "importer/zelk_layout.h"

namespace zelk::importer {
namespace {

using fileblock::EngineOK;
using fileblock::EngineStatus;

// Heap left outside the page buffers: with 100000 bytes free, the buffers get 70000.
constexpr std::int32_t kPagestackReserve = 30000;

LoadStatus Ended(LoadEnd end) {
  LoadStatus status;
  status.end = end;
  return status;
}

// The status of the engine's last failure, ending at `end`.
LoadStatus Failed(LoadEnd end) {
  // Must run before the next engine call, which may overwrite the globals read here.
  LoadStatus status = Ended(end);
  status.engine_status = EngineStatus;
  status.cause = fileblock::EngineCause.kind;
  status.cause_text = fileblock::EngineCauseText();
  return status;
}

// "error N: TEXT (CAUSE)".
std::string StatusWithCause(std::int16_t status, const std::string& cause) {
  std::string part = "error " + std::to_string(status) + ": " + fileblock::StatusText(status);
  if (!cause.empty()) part += " (" + cause + ")";
  return part;
}

}  // namespace

// Uses the engine's cause as it is now, so it fits just the latest failure; the overload for
// LoadStatus uses the cause saved with the step.
std::string StatusAndCause(std::int16_t status) {
  return StatusWithCause(status, fileblock::EngineCauseText());
}

std::string StatusAndCause(const LoadStatus& status) {
  return StatusWithCause(status.engine_status, status.cause_text);
}

std::string RepairHint(const std::string& name) {
  return "Not closed correctly: zelkload --repair " + name + " mends it.";
}

LoadStatus LoadSession::Reserve() {
  fileblock::InitPagestack(fileblock::FreeHeap() - kPagestackReserve);
  if (!EngineOK) return Failed(LoadEnd::kNoMemory);
  return {};
}

void LoadSession::Release() { fileblock::ReleasePagestack(); }

LoadStatus LoadSession::OpenOrCreate(const DatabaseName& name, LoadDialog& dialog) {
  // Set before the lookup, so data_file() has the name even when nothing is created, and the check
  // for a file made meanwhile can compare against it.
  data_file_ = fileblock::DataFileName(name.view());
  if (!DatabaseExists(name.view())) {
    if (!dialog.CreateMissing()) return Ended(LoadEnd::kNotCreated);
    fileblock::Fileblock created = nullptr;
    fileblock::CreateFileblock(created, name.view(), static_cast<std::int32_t>(kRecordLength),
                               kZelkKeyCount, kZelkKeyTable);
    if (!EngineOK) {
      const fileblock::EngineCauseInfo& cause = fileblock::EngineCause;
      // Both parts are needed: an existing file other than the data file counts as an ordinary
      // failed creation.
      const bool meanwhile =
          cause.kind == fileblock::CauseKind::kExists && cause.file == data_file_;
      if (!meanwhile) return Failed(LoadEnd::kCreateFailed);
      if (!dialog.OpensDatabaseMadeMeanwhile()) return Failed(LoadEnd::kCreatedMeanwhile);
    } else {
      dialog.Created();
      // Creation leaves the new database open, and it has to be closed before the common open
      // below.
      fileblock::CloseAllFileblocks();
      if (!EngineOK) return Failed(LoadEnd::kCreateFailed);
    }
  }
  fileblock::OpenFileblock(fb_, name.view());
  if (!EngineOK) return Failed(LoadEnd::kOpenFailed);
  // A data file made for other records would be cut or padded by every add; it is refused
  // before anything in it changes. It was opened and not changed, so closing it leaves every
  // byte as it was.
  const std::int32_t length = fileblock::RecordLengthOf(fb_);
  if (length != static_cast<std::int32_t>(kRecordLength)) {
    fileblock::CloseFileblock(fb_);
    // Ended, not Failed: the engine reported no error, so engine_status stays 0.
    LoadStatus status = Ended(LoadEnd::kForeignLength);
    status.record_length = length;
    return status;
  }
  return {};
}

LoadStatus LoadSession::Load(InputFile& zex, const RecordMark& mark) {
  LoadImportText(loader_, zex, fb_, mark);
  if (loader_.refused_status == 0) return {};
  LoadStatus status = Ended(LoadEnd::kRecordRefused);
  // Taken from the loader's own copies, made for the refused record, not from the engine's
  // globals.
  status.engine_status = loader_.refused_status;
  status.cause_text = loader_.refused_cause;
  return status;
}

LoadStatus LoadSession::Close() {
  fileblock::CloseFileblock(fb_);
  if (!EngineOK) return Failed(LoadEnd::kCloseFailed);
  return {};
}

}  // namespace zelk::importer
