#include "fileblock/posix_file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/file_names.h"
#include "common/file_seam.h"
#include "fileblock/byte_order.h"

namespace zelk::fileblock {
namespace {

// The errno of the call that just failed, or 0 when `rc` tells of success.
int ErrorOf(int rc) { return rc == 0 ? 0 : errno; }

}  // namespace

PosixFileLayer& DefaultPosixFileLayer() {
  static PosixFileLayer layer;
  return layer;
}

std::string PosixFileLayer::Resolve(const std::string& name) { return ResolveNameCase(name); }

bool PosixFileLayer::Known(int handle) const {
  return handle >= 0 && static_cast<std::size_t>(handle) < positions_.size() &&
         positions_[handle] >= 0;
}

int PosixFileLayer::OpenWith(const std::string& name, int flags, int& handle) {
  const FileOps& ops = CurrentFileOps();
  int fd;
  do {
    fd = ops.open(Resolve(name).c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  if (static_cast<std::size_t>(fd) >= positions_.size()) {
    positions_.resize(fd + 1, -1);
    unwritten_from_.resize(fd + 1, -1);
  }
  positions_[fd] = 0;
  unwritten_from_[fd] = -1;
  handle = fd;
  return 0;
}

int PosixFileLayer::Create(const std::string& name, int& handle) {
  // Only a new file: nothing that stands at the name (a file, or a symbolic link that would
  // lead the write elsewhere) is cut or followed.
  return OpenWith(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, handle);
}

int PosixFileLayer::OpenExisting(const std::string& name, int flags, int& handle) {
  // A directory cannot be opened as a file, as on DOS (access denied).
  FileStatus status;
  const std::string real = Resolve(name);
  if (GetFileStatus(real, &status) && S_ISDIR(status.mode)) return EACCES;
  return OpenWith(real, flags, handle);
}

int PosixFileLayer::Open(const std::string& name, int& handle) {
  return OpenExisting(name, O_RDWR, handle);
}

int PosixFileLayer::OpenForReading(const std::string& name, int& handle) {
  return OpenExisting(name, O_RDONLY, handle);
}

int PosixFileLayer::Close(int handle) {
  if (!Known(handle)) return EBADF;
  positions_[handle] = -1;
  // The descriptor is gone after close even when it reports EINTR; do not retry.
  return CurrentFileOps().close(handle) == 0 ? 0 : (errno == EINTR ? 0 : errno);
}

int PosixFileLayer::Erase(const std::string& name) { return RemoveFile(Resolve(name)) ? 0 : errno; }

int PosixFileLayer::Probe(const std::string& name, bool& is_file) {
  FileStatus status;
  if (!GetFileStatus(Resolve(name), &status)) return errno;
  is_file = !S_ISDIR(status.mode);
  return 0;
}

int PosixFileLayer::Seek(int handle, std::int64_t position) {
  if (!Known(handle)) return EBADF;
  // A position past the end of the file is accepted: a read there transfers nothing, and a write
  // leaves a gap of zeros.
  if (position < 0 || position > kMaxFileOffset) return EINVAL;
  positions_[handle] = position;
  return 0;
}

int PosixFileLayer::SeekEnd(int handle, std::int64_t& position) {
  if (!Known(handle)) return EBADF;
  std::int64_t size = 0;
  if (CurrentFileOps().file_size(handle, &size) != 0) return errno;
  positions_[handle] = size;
  position = size;
  return 0;
}

int PosixFileLayer::Read(int handle, std::uint8_t* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (!Known(handle)) return EBADF;
  const FileOps& ops = CurrentFileOps();
  while (done < count) {
    const ssize_t n = ops.read_at(handle, buffer + done, count - done, positions_[handle]);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;
      return errno;
    }
    if (n == 0) break;  // end of the file
    done += static_cast<std::size_t>(n);
    positions_[handle] += n;
  }
  return 0;
}

int PosixFileLayer::Write(int handle, const std::uint8_t* buffer, std::size_t count,
                          std::size_t& done) {
  done = 0;
  if (!Known(handle)) return EBADF;
  const FileOps& ops = CurrentFileOps();
  if (count == 0) {
    int rc;
    do {
      rc = ops.truncate(handle, positions_[handle]);
    } while (rc != 0 && errno == EINTR);
    return ErrorOf(rc);
  }
  while (done < count) {
    const ssize_t n = ops.write_at(handle, buffer + done, count - done, positions_[handle]);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;  // part written: a short write, as DOS reports a full disk
      return errno;
    }
    if (n == 0) break;
    if (unwritten_from_[handle] < 0) unwritten_from_[handle] = positions_[handle];
    done += static_cast<std::size_t>(n);
    positions_[handle] += n;
  }
  StartWriteBack(handle, positions_[handle]);
  return 0;
}

void PosixFileLayer::StartWriteBack(int handle, std::int64_t end) {
  // A load writes its records one after the other: every 8 MiB of them are handed to the
  // disk at once, without waiting, and the commit at the close waits only for the last run.
  constexpr std::int64_t kRun = 8 << 20;
  const std::int64_t from = unwritten_from_[handle];
  if (from < 0 || end - from < kRun || end <= from) return;
  (void)CurrentFileOps().write_back(handle, from, end - from);
  unwritten_from_[handle] = -1;
}

// A commit (fsync or fdatasync), made again when a signal interrupted it. A file that cannot
// be synchronised (a special file) has nothing to commit.
int PosixFileLayer::Commit(int handle, int (*commit)(int)) {
  if (!Known(handle)) return EBADF;
  int rc;
  do {
    rc = commit(handle);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno == EINVAL) return 0;
  return ErrorOf(rc);
}

int PosixFileLayer::Flush(int handle) { return Commit(handle, CurrentFileOps().sync); }

int PosixFileLayer::Sync(int handle) { return Commit(handle, CurrentFileOps().data_sync); }

int PosixFileLayer::SyncFolder(const std::string& name) {
  // (A file system that cannot commit a directory counts as done: the files are committed.)
  return SyncDirectory(FolderOf(name)) ? 0 : errno;
}

int PosixFileLayer::Lock(int handle, bool exclusive) {
  if (!Known(handle)) return EBADF;
  return ErrorOf(CurrentFileOps().lock(handle, exclusive));
}

}  // namespace zelk::fileblock
