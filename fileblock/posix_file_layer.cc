#include "fileblock/posix_file_layer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/file_names.h"
#include "fileblock/byte_order.h"

namespace zelk::fileblock {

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
  int fd;
  do {
    fd = ::open(Resolve(name).c_str(), flags | O_CLOEXEC, 0666);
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

int PosixFileLayer::Open(const std::string& name, int& handle) {
  // A directory cannot be opened as a file, as on DOS (access denied).
  struct stat st {};
  const std::string real = Resolve(name);
  if (::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EACCES;
  return OpenWith(real, O_RDWR, handle);
}

int PosixFileLayer::Close(int handle) {
  if (!Known(handle)) return EBADF;
  positions_[handle] = -1;
  // The descriptor is gone after close even when it reports EINTR; do not retry.
  return ::close(handle) == 0 ? 0 : (errno == EINTR ? 0 : errno);
}

int PosixFileLayer::Erase(const std::string& name) {
  return ::unlink(Resolve(name).c_str()) == 0 ? 0 : errno;
}

int PosixFileLayer::Probe(const std::string& name, bool& is_file) {
  struct stat st {};
  if (::stat(Resolve(name).c_str(), &st) != 0) return errno;
  is_file = !S_ISDIR(st.st_mode);
  return 0;
}

int PosixFileLayer::Seek(int handle, std::int64_t position) {
  if (!Known(handle)) return EBADF;
  if (position < 0 || position > kMaxFileOffset) return EINVAL;
  positions_[handle] = position;
  return 0;
}

int PosixFileLayer::SeekEnd(int handle, std::int64_t& position) {
  if (!Known(handle)) return EBADF;
  struct stat st {};
  if (::fstat(handle, &st) != 0) return errno;
  positions_[handle] = st.st_size;
  position = st.st_size;
  return 0;
}

int PosixFileLayer::Read(int handle, std::uint8_t* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (!Known(handle)) return EBADF;
  while (done < count) {
    const ssize_t n = ::pread(handle, buffer + done, count - done, positions_[handle]);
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
  if (count == 0) {
    int rc;
    do {
      rc = ::ftruncate(handle, positions_[handle]);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
  }
  while (done < count) {
    const ssize_t n = ::pwrite(handle, buffer + done, count - done, positions_[handle]);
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
  (void)::sync_file_range(handle, from, end - from, SYNC_FILE_RANGE_WRITE);
  unwritten_from_[handle] = -1;
}

int PosixFileLayer::Flush(int handle) {
  if (!Known(handle)) return EBADF;
  int rc;
  do {
    rc = ::fsync(handle);
  } while (rc != 0 && errno == EINTR);
  // A file that cannot be synchronised (a special file) has nothing to commit.
  if (rc != 0 && errno == EINVAL) return 0;
  return rc == 0 ? 0 : errno;
}

}  // namespace zelk::fileblock

namespace zelk::fileblock {

int PosixFileLayer::Sync(int handle) {
  if (!Known(handle)) return EBADF;
  int rc;
  do {
    rc = ::fdatasync(handle);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno == EINVAL) return 0;  // a special file: nothing to commit
  return rc == 0 ? 0 : errno;
}

int PosixFileLayer::SyncFolder(const std::string& name) {
  const std::string_view dir = DirectoryPart(name);
  const std::string path = dir.empty() ? std::string(".") : std::string(dir);
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  const int error = rc == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot commit a directory; the files themselves are committed.
  return error == EINVAL ? 0 : error;
}

int PosixFileLayer::Lock(int handle, bool exclusive) {
  if (!Known(handle)) return EBADF;
  return LockDescriptor(handle, exclusive);
}

int LockDescriptor(int fd, bool exclusive) {
  // An open-file-description lock belongs to this open of the file, so a second open in the
  // same program conflicts as another program's would, and the close releases it.
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  if (errno == EAGAIN || errno == EACCES) return EAGAIN;
  if (errno != EINVAL) return errno;
  // A kernel without these locks: a whole-file lock of the open file description as well.
  int rc;
  do {
    rc = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return 0;
  return errno == EWOULDBLOCK ? EAGAIN : errno;
}

}  // namespace zelk::fileblock
