#include "common/file_seam.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <utility>

#include "common/exit_steps.h"
#include "common/program_exit.h"

namespace zelk {
namespace {

int PosixOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t PosixRead(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
ssize_t PosixWrite(int fd, const void* buffer, std::size_t count) {
  return ::write(fd, buffer, count);
}
int PosixClose(int fd) { return ::close(fd); }
int PosixFileMode(int fd, mode_t* mode) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return -1;
  *mode = info.st_mode;
  return 0;
}
int PosixSetBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return -1;
  return ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

constexpr FileOps kPosixOps = {PosixOpen,  PosixRead,     PosixWrite,
                               PosixClose, PosixFileMode, PosixSetBlocking};
FileOps current_ops = kPosixOps;
FileWaitHooks wait_hooks;

// Linux releases the descriptor even when close() reports EINTR, so it is not repeated.
int CloseOnce(int fd) {
  int rc = current_ops.close(fd);
  if (rc < 0 && errno == EINTR) return 0;
  return rc;
}

// fsync, made again when a signal interrupted it (a break is seen at the next call).
int SyncOnce(int fd) {
  int rc;
  do {
    rc = current_ops.sync(fd);
  } while (rc < 0 && errno == EINTR);
  return rc;
}

void BeforeWait(bool likely_to_wait) {
  EndOnBreak();
  if (wait_hooks.before_wait != nullptr) wait_hooks.before_wait(likely_to_wait);
}

// A call that took this long was a wait: the next one is likely to wait as well.
constexpr std::int64_t kWaitedUs = 10000;

std::int64_t NowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Whether a read or write had to wait for its bytes: it handed over fewer than asked (a pipe,
// a device, a slow drive's piece) or it took kWaitedUs or more. A regular file on a local
// disk does neither until its end.
bool Waited(ssize_t done, std::size_t asked, std::int64_t started_us) {
  bool short_call = done >= 0 && static_cast<std::size_t>(done) < asked;
  return short_call || NowUs() - started_us >= kWaitedUs;
}

// Opens `path`; EINTR is tried again unless a break caused it. For kRegularFile the open does
// not wait (a FIFO without a writer or reader, a device) and whatever is not a regular file is
// closed again and refused. Returns the descriptor, or -1 with errno set.
int OpenChecked(const char* path, int flags, mode_t mode, FileKind kind) {
  if (kind == FileKind::kRegularFile) flags |= O_NONBLOCK;
  int fd;
  for (;;) {
    BeforeWait(true);  // the open of a pipe waits for its writer, a slow drive's for the drive
    fd = current_ops.open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) break;
    EndOnBreak();
  }
  // (A FIFO opened for writing without a reader fails here already, with ENXIO.)
  if (fd < 0 || kind == FileKind::kAnyFile) return fd;
  mode_t type = S_IFREG;
  int error = 0;
  if (current_ops.file_mode != nullptr && current_ops.file_mode(fd, &type) != 0) {
    error = errno;
  } else if (S_ISDIR(type)) {
    error = EISDIR;
  } else if (!S_ISREG(type)) {
    error = ENXIO;
  } else if (current_ops.set_blocking != nullptr && current_ops.set_blocking(fd) != 0) {
    error = errno;
  }
  if (error == 0) return fd;
  CloseOnce(fd);
  errno = error;
  return -1;
}

}  // namespace

namespace posix_calls {

off_t Seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }

namespace {
void CopyStatus(const struct stat& info, FileStatus* status) {
  status->mode = info.st_mode;
  status->size = static_cast<std::int64_t>(info.st_size);
  status->mtime = static_cast<std::int64_t>(info.st_mtime);
}
}  // namespace

int Status(const char* path, FileStatus* status) {
  struct stat info {};
  if (::stat(path, &info) != 0) return -1;
  CopyStatus(info, status);
  return 0;
}

int LinkStatus(const char* path, FileStatus* status) {
  struct stat info {};
  if (::lstat(path, &info) != 0) return -1;
  CopyStatus(info, status);
  return 0;
}

int ListDirectory(const char* path, std::vector<std::string>* names) {
  DIR* dir = ::opendir(path);
  if (dir == nullptr) return -1;
  names->clear();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names->emplace_back(name);
  }
  ::closedir(dir);
  return 0;
}

int Access(const char* path, int mode) { return ::access(path, mode); }
int Rename(const char* from, const char* to) { return std::rename(from, to); }
int Unlink(const char* path) { return ::unlink(path); }
int ChangeMode(const char* path, mode_t mode) { return ::chmod(path, mode); }
int Sync(int fd) { return ::fsync(fd); }

ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}

ssize_t WriteAt(int fd, const void* buffer, std::size_t count, off_t offset) {
  return ::pwrite(fd, buffer, count, offset);
}

int Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int FileSize(int fd, std::int64_t* size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return -1;
  *size = static_cast<std::int64_t>(info.st_size);
  return 0;
}

int DataSync(int fd) { return ::fdatasync(fd); }

int WriteBack(int fd, off_t offset, off_t count) {
  return ::sync_file_range(fd, offset, count, SYNC_FILE_RANGE_WRITE);
}

int Lock(int fd, bool exclusive) {
  // An open-file-description lock belongs to this open of the file, so a second open in the
  // same program conflicts as another program's would, and the close releases it.
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  if (errno == EACCES) errno = EAGAIN;
  if (errno != EINVAL) return -1;
  // A kernel without these locks: a whole-file lock of the open file description as well.
  int rc;
  do {
    rc = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno == EWOULDBLOCK) errno = EAGAIN;
  return rc;
}

int CurrentDirectory(std::string* path) {
  std::string name(4096, '\0');
  if (::getcwd(name.data(), name.size()) == nullptr) return -1;
  name.resize(name.find('\0'));
  *path = std::move(name);
  return 0;
}

}  // namespace posix_calls

bool GetFileStatus(const std::string& path, FileStatus* status, bool follow_links) {
  auto call = follow_links ? current_ops.status : current_ops.link_status;
  return call(path.c_str(), status) == 0;
}

bool ListDirectory(const std::string& path, std::vector<std::string>* names) {
  return current_ops.list_directory(path.c_str(), names) == 0;
}

bool CanAccess(const std::string& path, int mode) {
  return current_ops.access(path.c_str(), mode) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return current_ops.rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return current_ops.unlink(path.c_str()) == 0; }

bool SetFileMode(const std::string& path, mode_t mode) {
  return current_ops.chmod(path.c_str(), mode) == 0;
}

bool SyncDirectory(const std::string& path) {
  int fd;
  do {
    fd = current_ops.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  int rc = SyncOnce(fd);
  const int error = errno;
  CloseOnce(fd);
  if (rc < 0 && error != EINVAL) {
    errno = error;
    return false;
  }
  return true;
}

bool CurrentDirectory(std::string* path) { return current_ops.current_directory(path) == 0; }

void SetFileWaitHooks(const FileWaitHooks& hooks) { wait_hooks = hooks; }

void EndOnBreak() {
  if (!BreakRequested()) return;
  if (wait_hooks.on_break != nullptr) wait_hooks.on_break();
  throw ProgramExit{255};
}

bool IsRegularFile(const std::string& path) {
  FileStatus status;
  return GetFileStatus(path, &status) && S_ISREG(status.mode);
}

const FileOps& PosixFileOps() { return kPosixOps; }
const FileOps& CurrentFileOps() { return current_ops; }

ScopedFileOps::ScopedFileOps(const FileOps& ops) : previous_(current_ops) { current_ops = ops; }
ScopedFileOps::~ScopedFileOps() { current_ops = previous_; }

// ---- InputFile ----

InputFile::InputFile() : buffer_(new char[kBufferSize]) {}

InputFile::~InputFile() {
  if (fd_ >= 0) CloseOnce(fd_);
}

void InputFile::Open(const std::string& name, FileKind kind) {
  int error = 0;
  if (!TryOpen(name, kind, &error)) throw RuntimeError(error, "opening " + name);
}

bool InputFile::TryOpen(const std::string& name, FileKind kind, int* error) {
  *error = 0;
  if (fd_ >= 0) {
    CloseOnce(fd_);
    fd_ = -1;
  }
  name_ = name;
  pos_ = end_ = 0;
  at_eof_ = false;
  waited_ = true;  // nothing known of this file yet
  int fd = OpenChecked(name.c_str(), O_RDONLY | O_CLOEXEC, 0, kind);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  fd_ = fd;
  return true;
}

void InputFile::Close() {
  int error = 0;
  if (!TryClose(&error)) throw RuntimeError(error, "closing " + name_);
}

bool InputFile::TryClose(int* error) {
  *error = 0;
  if (fd_ < 0) return true;
  int fd = fd_;
  fd_ = -1;
  pos_ = end_ = 0;
  if (CloseOnce(fd) < 0) {
    *error = errno;
    return false;
  }
  return true;
}

bool InputFile::TryFill(int* error) {
  *error = 0;
  if (pos_ < end_) return true;
  pos_ = end_ = 0;
  if (fd_ < 0 || at_eof_) return false;
  for (;;) {
    BeforeWait(waited_);
    const std::int64_t started = NowUs();
    ssize_t got = current_ops.read(fd_, buffer_.get(), kBufferSize);
    waited_ = Waited(got, kBufferSize, started);
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      ++fill_count_;
      bytes_read_ += static_cast<std::uint64_t>(got);
      return true;
    }
    if (got == 0) {
      at_eof_ = true;
      return false;
    }
    if (errno != EINTR) {
      *error = errno;
      return false;
    }
  }
}

bool InputFile::Fill() {
  int error = 0;
  bool more = TryFill(&error);
  if (error != 0) throw RuntimeError(error, "reading " + name_);
  return more;
}

bool InputFile::TryGather(std::size_t count, int* error) {
  *error = 0;
  if (count > kBufferSize) count = kBufferSize;
  while (end_ - pos_ < count) {
    if (fd_ < 0 || at_eof_) return false;
    if (pos_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    ssize_t got = current_ops.read(fd_, buffer_.get() + end_, kBufferSize - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      ++fill_count_;
      bytes_read_ += static_cast<std::uint64_t>(got);
    } else if (got == 0) {
      at_eof_ = true;
    } else if (errno != EINTR) {
      *error = errno;
      return false;
    }
  }
  return true;
}

std::int64_t InputFile::Offset() const {
  if (fd_ < 0) return -1;
  off_t at = current_ops.seek(fd_, 0, SEEK_CUR);
  if (at < 0) return -1;
  return static_cast<std::int64_t>(at) - static_cast<std::int64_t>(end_ - pos_);
}

bool InputFile::SeekTo(std::int64_t offset) {
  if (fd_ < 0 || offset < 0) return false;
  off_t at = current_ops.seek(fd_, 0, SEEK_CUR);
  if (at < 0) return false;
  std::int64_t window_start = static_cast<std::int64_t>(at) - static_cast<std::int64_t>(end_);
  if (offset >= window_start && offset <= static_cast<std::int64_t>(at)) {
    pos_ = static_cast<std::size_t>(offset - window_start);
    return true;
  }
  if (current_ops.seek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  pos_ = end_ = 0;
  at_eof_ = false;
  return true;
}

// ---- OutputFile ----

OutputFile::OutputFile() : buffer_(new char[kBufferSize]) {}

// A file still open here was abandoned: the run ended (Ctrl-Break, a failed read or write)
// before its owner closed it. Its buffered bytes are dropped, so the file keeps what the
// writes so far put into it, as a halted DOS program leaves it.
OutputFile::~OutputFile() { Drop(); }

void OutputFile::Drop() {
  if (fd_ >= 0) CloseOnce(fd_);
  fd_ = -1;
  used_ = 0;
  sync_at_close_ = false;
}

int OutputFile::OpenFresh(const char* path, int flags) {
  if (fd_ >= 0) {
    // The earlier file is given up, whatever its last write gives: only the new one matters.
    int ignored = 0;
    (void)TryFlush(&ignored);
    CloseOnce(fd_);
    fd_ = -1;
  }
  used_ = 0;
  waited_ = true;  // nothing known of this file yet
  sync_at_close_ = false;
  return OpenChecked(path, flags, 0666, FileKind::kRegularFile);
}

void OutputFile::Create(const std::string& name) {
  name_ = name;
  int fd = OpenFresh(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw RuntimeError(errno, "creating " + name);
  fd_ = fd;
}

bool OutputFile::CreateNew(const std::string& path, const std::string& shown_name) {
  name_ = shown_name;
  int fd = OpenFresh(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EEXIST) return false;
  if (fd < 0) throw RuntimeError(errno, "creating " + shown_name);
  fd_ = fd;
  sync_at_close_ = true;
  return true;
}

int OutputFile::TryWriteAll(const char* data, std::size_t count) {
  if (fd_ < 0) return EBADF;
  while (count > 0) {
    BeforeWait(waited_);
    const std::int64_t started = NowUs();
    ssize_t put = current_ops.write(fd_, data, count);
    waited_ = Waited(put, count, started);
    if (put > 0) {
      data += put;
      count -= static_cast<std::size_t>(put);
    } else if (put == 0) {
      return ENOSPC;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

void OutputFile::WriteAll(const char* data, std::size_t count) {
  if (const int error = TryWriteAll(data, count); error != 0) {
    throw RuntimeError(error, "writing " + name_);
  }
}

bool OutputFile::TryFlush(int* error) {
  *error = 0;
  if (used_ == 0) return true;
  std::size_t count = used_;
  used_ = 0;  // a failed write is not tried again by the destructor
  *error = TryWriteAll(buffer_.get(), count);
  return *error == 0;
}

void OutputFile::Flush() {
  int error = 0;
  if (!TryFlush(&error)) throw RuntimeError(error, "writing " + name_);
}

void OutputFile::WriteSlow(std::string_view bytes) {
  Flush();
  if (bytes.size() >= kBufferSize) {
    WriteAll(bytes.data(), bytes.size());
  } else {
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
  }
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  if (int error = 0; !TryFlush(&error)) {
    CloseOnce(fd_);
    fd_ = -1;
    throw RuntimeError(error, "writing " + name_);
  }
  int fd = fd_;
  fd_ = -1;
  if (sync_at_close_ && SyncOnce(fd) < 0) {
    const int error = errno;
    CloseOnce(fd);
    throw RuntimeError(error, "writing " + name_);
  }
  if (CloseOnce(fd) < 0) throw RuntimeError(errno, "closing " + name_);
}

}  // namespace zelk
