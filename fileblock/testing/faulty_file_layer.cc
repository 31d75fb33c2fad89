/*
 * Counts and logs file calls before passing them to the inner layer, and breaks chosen ones on the
 * way. Each call made here goes through Enter first, which may return an errno so that the inner
 * layer isn't reached; Read and Write then ask Allowed how many bytes may move. Faults are armed
 * as absolute call counts, so the counters and the armed positions belong together and Clear
 * resets both.
 */
#include "fileblock/testing/faulty_file_layer.h"

#include <cerrno>

namespace zelk::fileblock {

// Turns the relative nth into an absolute count: after 5 writes, nth 1 arms write number 6. One
// error fault exists at a time, and a second call replaces the first.
void FaultyFileLayer::FailCall(FileCall kind, int nth, int error, bool persistent) {
  fail_kind_ = kind;
  fail_at_ = counts_[static_cast<int>(kind)] + nth;
  fail_error_ = error;
  fail_persistent_ = persistent;
}

// Held apart from the error fault, so both can be armed. If Enter fails the very call chosen here,
// the count moves past it and the transfer isn't cut.
void FaultyFileLayer::ShortTransfer(FileCall kind, int nth, std::size_t keep) {
  short_kind_ = kind;
  short_at_ = counts_[static_cast<int>(kind)] + nth;
  short_keep_ = keep;
}

void FaultyFileLayer::DiskFullAfter(std::int64_t bytes) { disk_room_ = bytes; }

void FaultyFileLayer::Clear() {
  for (int& c : counts_) c = 0;
  fail_at_ = 0;
  short_at_ = 0;
  // Not 0, which would mean a disk already full.
  disk_room_ = -1;
  fired_ = false;
  log_.clear();
}

int FaultyFileLayer::Enter(FileCall kind, std::size_t count, int handle) {
  log_.push_back(LoggedCall{kind, count, handle});
  ++counts_[static_cast<int>(FileCall::kAny)];
  ++counts_[static_cast<int>(kind)];
  if (fail_at_ == 0) return 0;
  // Without this test a fault on writes would also fail the reads that follow it, because the
  // write count still equals fail_at_.
  if (fail_kind_ != FileCall::kAny && fail_kind_ != kind) return 0;
  const int n = counts_[static_cast<int>(fail_kind_)];
  if (n == fail_at_ || (fail_persistent_ && n > fail_at_)) {
    fired_ = true;
    return fail_error_;
  }
  return 0;
}

// The smaller limit wins: count 100, keep 40 and room 30 give 30. The room is only read here;
// Write reduces it once the bytes have moved.
std::size_t FaultyFileLayer::Allowed(FileCall kind, std::size_t count) {
  std::size_t allowed = count;
  if (short_at_ != 0 && kind == short_kind_ && counts_[static_cast<int>(kind)] == short_at_) {
    if (short_keep_ < allowed) allowed = short_keep_;
    fired_ = true;
  }
  if (kind == FileCall::kWrite && disk_room_ >= 0 &&
      static_cast<std::int64_t>(allowed) > disk_room_) {
    allowed = static_cast<std::size_t>(disk_room_);
    fired_ = true;
  }
  return allowed;
}

int FaultyFileLayer::Create(const std::string& name, int& handle) {
  if (int e = Enter(FileCall::kCreate, 0)) return e;
  return inner_.Create(name, handle);
}

int FaultyFileLayer::Open(const std::string& name, int& handle) {
  if (int e = Enter(FileCall::kOpen, 0)) return e;
  return inner_.Open(name, handle);
}

int FaultyFileLayer::OpenForReading(const std::string& name, int& handle) {
  if (int e = Enter(FileCall::kOpen, 0)) return e;
  return inner_.OpenForReading(name, handle);
}

int FaultyFileLayer::Close(int handle) {
  if (int e = Enter(FileCall::kClose, 0, handle)) return e;
  return inner_.Close(handle);
}

int FaultyFileLayer::Erase(const std::string& name) {
  if (int e = Enter(FileCall::kErase, 0)) return e;
  return inner_.Erase(name);
}

int FaultyFileLayer::Probe(const std::string& name, bool& is_file) {
  if (int e = Enter(FileCall::kProbe, 0)) return e;
  return inner_.Probe(name, is_file);
}

int FaultyFileLayer::Seek(int handle, std::int64_t position) {
  if (int e = Enter(FileCall::kSeek, 0, handle)) return e;
  return inner_.Seek(handle, position);
}

int FaultyFileLayer::SeekEnd(int handle, std::int64_t& position) {
  if (int e = Enter(FileCall::kSeek, 0)) return e;
  return inner_.SeekEnd(handle, position);
}

int FaultyFileLayer::Read(int handle, std::uint8_t* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (int e = Enter(FileCall::kRead, count, handle)) return e;
  return inner_.Read(handle, buffer, Allowed(FileCall::kRead, count), done);
}

int FaultyFileLayer::Write(int handle, const std::uint8_t* buffer, std::size_t count,
                           std::size_t& done) {
  done = 0;
  if (int e = Enter(FileCall::kWrite, count, handle)) return e;
  const std::size_t allowed = Allowed(FileCall::kWrite, count);
  // A full disk takes nothing more: the write fails outright rather than cutting the file.
  if (count > 0 && allowed == 0 && disk_room_ == 0) return ENOSPC;
  // Not forwarded, since a count of 0 can mean a change of length to the inner layer, as it does
  // in MemFileLayer.
  if (count > 0 && allowed == 0) return 0;  // a short write of nothing
  const int rc = inner_.Write(handle, buffer, allowed, done);
  // Charges the bytes really written, overwritten ones included: with room 10, two writes of 8
  // move 8 and 2, and the third gets ENOSPC.
  if (disk_room_ >= 0) disk_room_ -= static_cast<std::int64_t>(done);
  return rc;
}

int FaultyFileLayer::Flush(int handle) {
  if (int e = Enter(FileCall::kFlush, 0, handle)) return e;
  return inner_.Flush(handle);
}

int FaultyFileLayer::Sync(int handle) {
  if (int e = Enter(FileCall::kSync, 0, handle)) return e;
  return inner_.Sync(handle);
}

int FaultyFileLayer::SyncFolder(const std::string& name) {
  if (int e = Enter(FileCall::kSyncFolder, 0)) return e;
  return inner_.SyncFolder(name);
}

int FaultyFileLayer::Lock(int handle, bool exclusive) {
  if (int e = Enter(FileCall::kLock, 0, handle)) return e;
  return inner_.Lock(handle, exclusive);
}

}  // namespace zelk::fileblock
