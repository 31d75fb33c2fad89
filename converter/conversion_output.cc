#include "converter/conversion_output.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "common/file_names.h"
#include "common/program_exit.h"
#include "converter/conversion.h"
#include "converter/conversion_state.h"

namespace zelk::converter {
namespace {

constexpr std::string_view kPrefix = ".zelkconv-";
constexpr std::size_t kRandomDigits = 8;
// Names tried before giving up: each one in use is someone else's entry.
constexpr int kNameTries = 100;

bool IsDecimal(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void RemoveLeftoverTemporaries(const std::string& folder_path, std::string_view directory) {
  std::vector<std::string> names;
  if (!ListDirectory(folder_path, &names)) return;  // the create reports what is wrong
  for (const std::string& name : names) {
    if (IsLeftoverTemporary(name)) RemoveFile(std::string(directory) + name);
  }
}

}  // namespace

bool IsLeftoverTemporary(std::string_view name) {
  if (!name.starts_with(kPrefix)) return false;
  name.remove_prefix(kPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view pid_text = name.substr(0, dash);
  const std::string_view random_text = name.substr(dash + 1);
  if (!IsDecimal(pid_text) || random_text.size() != kRandomDigits || !IsHex(random_text))
    return false;
  const long pid = std::strtol(std::string(pid_text).c_str(), nullptr, 10);
  if (pid <= 0 || pid > 0x7FFFFFFF) return false;
  // Only a process that does not exist is gone: one of another user (EPERM) lives.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

ZexReplacement::~ZexReplacement() { Abandon(); }

void ZexReplacement::Begin(OutputFile& file, const std::string& output) {
  Abandon();
  output_ = output;
  FileStatus existing;
  if (GetFileStatus(output, &existing)) {
    // What the screens' create would refuse is not replaced either.
    if (S_ISDIR(existing.mode)) throw RuntimeError(EISDIR, "creating " + output);
    if (!S_ISREG(existing.mode)) throw RuntimeError(ENXIO, "creating " + output);
    if (!CanAccess(output, W_OK)) throw RuntimeError(errno, "creating " + output);
  }
  const std::string_view directory = DirectoryPart(output);
  RemoveLeftoverTemporaries(FolderOf(output), directory);
  // A name no file has, which the create makes itself: a file emptied by its create (made
  // beforehand, as mkstemp does) is written back at its close by ext4, which costs a
  // conversion of a gigabyte a tenth of its time.
  std::random_device random;
  for (int i = 0; i < kNameTries; ++i) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, "%ld-%08x", static_cast<long>(::getpid()),
                  static_cast<unsigned>(random()));
    std::string name = std::string(directory) + std::string(kPrefix) + suffix;
    if (file.CreateNew(name, output)) {
      temporary_ = std::move(name);
      return;
    }
  }
  throw RuntimeError(EEXIST, "creating " + output);
}

void ZexReplacement::Complete() {
  // A replaced output keeps its mode.
  FileStatus replaced;
  if (GetFileStatus(output_, &replaced) && !SetFileMode(temporary_, replaced.mode & 07777))
    throw RuntimeError(errno, "closing " + output_);
  if (!RenameFile(temporary_, output_))
    throw RuntimeError(errno, "renaming " + temporary_ + " to " + output_);
  temporary_.clear();
  // The new name is durable only once the folder's entries are.
  if (!SyncDirectory(FolderOf(output_)))
    throw RuntimeError(errno, "syncing the folder of " + output_);
}

void ZexReplacement::Abandon() {
  if (temporary_.empty()) return;
  const int saved = errno;
  RemoveFile(temporary_);
  errno = saved;
  temporary_.clear();
}

void OpenReplacingConversion(ConversionState& state, const std::string& input_name,
                             const std::string& output_name, FileKind input_kind) {
  OpenDownload(state, input_name, input_kind);
  state.replacement.Begin(state.output, output_name);
}

namespace {

// Gives up a conversion that does not reach its end, however it is left (a run-time error, a
// break, whatever the progress sink throws): the files are closed without writing more and
// the temporary is removed, so that an existing ZEX file stays as it was. Nothing is given up
// once Finished() was called.
class UnfinishedConversion {
 public:
  explicit UnfinishedConversion(ConversionState& state) : state_(state) {}
  ~UnfinishedConversion() {
    if (finished_) return;
    int error = 0;
    state_.input.TryClose(&error);  // the download is given up anyway
    state_.output.Drop();
    state_.replacement.Abandon();
  }
  UnfinishedConversion(const UnfinishedConversion&) = delete;
  UnfinishedConversion& operator=(const UnfinishedConversion&) = delete;

  void Finished() { finished_ = true; }

 private:
  ConversionState& state_;
  bool finished_ = false;
};

}  // namespace

ConversionResult RunReplacingConversion(ConversionState& state, std::string_view input_type,
                                        ProgressSink& progress) {
  UnfinishedConversion unfinished(state);
  const ConversionResult result = RunConversion(state, input_type, progress);
  // A signal that came after the last read still ends the run: the old ZEX stays.
  EndOnBreak();
  state.replacement.Complete();
  unfinished.Finished();
  return result;
}

}  // namespace zelk::converter
