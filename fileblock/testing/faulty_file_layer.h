#ifndef ZELK_FILEBLOCK_TESTING_FAULTY_FILE_LAYER_H_
#define ZELK_FILEBLOCK_TESTING_FAULTY_FILE_LAYER_H_

// A file layer that forwards to another and injects faults: fail the Nth call of one kind (or of
// any kind) with a chosen errno, once or from then on; make the Nth read or write short; or let
// the disk fill up after a number of bytes. It also keeps a log of the calls, so tests can see
// how a transfer was cut into pieces.

#include <string>
#include <vector>

#include "fileblock/file_layer.h"

namespace zelk::fileblock {

enum class FileCall {
  kAny,
  kCreate,
  kOpen,
  kClose,
  kErase,
  kProbe,
  kSeek,
  kRead,
  kWrite,
  kFlush,
  kSync,
  kSyncFolder,
  kLock,
};
constexpr int kFileCallKinds = 13;

class FaultyFileLayer : public FileLayer {
 public:
  struct LoggedCall {
    FileCall kind;
    std::size_t count;  // bytes asked for (reads and writes), else 0
    int handle = -1;    // the handle the call was made on, -1 for calls by name
  };

  explicit FaultyFileLayer(FileLayer& inner) : inner_(inner) {}

  // The `nth` call (1 = the next) of `kind` fails with `error`; with `persistent`, every later
  // call of that kind fails too. A failed call does nothing.
  void FailCall(FileCall kind, int nth, int error, bool persistent = false);
  // The `nth` read or write from now transfers only `keep` bytes (of those asked for).
  void ShortTransfer(FileCall kind, int nth, std::size_t keep);
  // Only `bytes` more bytes fit on the disk: a write beyond is cut short, and one that can
  // put nothing fails with ENOSPC.
  void DiskFullAfter(std::int64_t bytes);
  void Clear();  // no more faults; the counters and the log start again

  bool fired() const { return fired_; }
  int calls(FileCall kind) const { return counts_[static_cast<int>(kind)]; }
  const std::vector<LoggedCall>& log() const { return log_; }

  int Create(const std::string& name, int& handle) override;
  int Open(const std::string& name, int& handle) override;
  int OpenForReading(const std::string& name, int& handle) override;  // counts as kOpen
  int Close(int handle) override;
  int Erase(const std::string& name) override;
  int Probe(const std::string& name, bool& is_file) override;
  int Seek(int handle, std::int64_t position) override;
  int SeekEnd(int handle, std::int64_t& position) override;
  int Read(int handle, std::uint8_t* buffer, std::size_t count, std::size_t& done) override;
  int Write(int handle, const std::uint8_t* buffer, std::size_t count, std::size_t& done) override;
  int Flush(int handle) override;
  int Sync(int handle) override;
  int SyncFolder(const std::string& name) override;
  int Lock(int handle, bool exclusive) override;
  std::string Resolve(const std::string& name) override { return inner_.Resolve(name); }

 private:
  // Counts the call and returns the errno to fail it with, or 0.
  int Enter(FileCall kind, std::size_t count, int handle = -1);
  // The number of bytes a read/write of `count` may move (short transfers, full disk).
  std::size_t Allowed(FileCall kind, std::size_t count);

  FileLayer& inner_;
  int counts_[kFileCallKinds] = {};
  FileCall fail_kind_ = FileCall::kAny;
  int fail_at_ = 0;  // 0: no error fault armed
  int fail_error_ = 0;
  bool fail_persistent_ = false;
  FileCall short_kind_ = FileCall::kRead;
  int short_at_ = 0;
  std::size_t short_keep_ = 0;
  std::int64_t disk_room_ = -1;  // -1: no limit
  bool fired_ = false;
  std::vector<LoggedCall> log_;
};

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_TESTING_FAULTY_FILE_LAYER_H_
