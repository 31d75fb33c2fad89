/*
 * Reads and writes files through one buffer per object, reaching the system by a replaceable table
 * of calls that tests can swap with ScopedFileOps. InputFile refills its buffer only when the
 * unread part, between pos_ and end_, is used up or too short. OutputFile collects bytes until its
 * buffer must be emptied, so a write error may surface only at a later write or at Close.
 * Interrupted calls are repeated, except close, and other failures become a RuntimeError that
 * carries errno and the file name. Offset and SeekTo call lseek directly and bypass the table.
 */
#include "common/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/program_exit.h"

namespace zelk {
namespace {

// The system's open takes variable arguments, so it needs this wrapper with a fixed signature
// before it can go into the table.
int PosixOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t PosixRead(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
ssize_t PosixWrite(int fd, const void* buffer, std::size_t count) {
  return ::write(fd, buffer, count);
}
int PosixClose(int fd) { return ::close(fd); }

constexpr FileOps kPosixOps = {PosixOpen, PosixRead, PosixWrite, PosixClose};
// Shared by every InputFile and OutputFile. Files that are already open use a replaced table too,
// from their next call on.
FileOps current_ops = kPosixOps;

int OpenRetrying(const char* path, int flags, mode_t mode) {
  for (;;) {
    int fd = current_ops.open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Linux releases the descriptor even when close() reports EINTR, so it is not repeated.
int CloseOnce(int fd) {
  int rc = current_ops.close(fd);
  // The descriptor is gone, so this counts as success. Passing the error on would make Close throw
  // for a file that was in fact closed.
  if (rc < 0 && errno == EINTR) return 0;
  return rc;
}

}  // namespace

const FileOps& PosixFileOps() { return kPosixOps; }
const FileOps& CurrentFileOps() { return current_ops; }

// Each scope puts back the table it found, so nested scopes must end in the reverse order of their
// start.
ScopedFileOps::ScopedFileOps(const FileOps& ops) : previous_(current_ops) { current_ops = ops; }
ScopedFileOps::~ScopedFileOps() { current_ops = previous_; }

// ---- InputFile ----

InputFile::InputFile() : buffer_(new char[kBufferSize]) {}

InputFile::~InputFile() {
  if (fd_ >= 0) CloseOnce(fd_);
}

// An earlier file is closed first and an error from that close is dropped. The buffer state is
// cleared before the open, so a failed Open leaves the object closed and empty.
void InputFile::Open(const std::string& name) {
  if (fd_ >= 0) {
    CloseOnce(fd_);
    fd_ = -1;
  }
  name_ = name;
  pos_ = end_ = 0;
  at_eof_ = false;
  int fd = OpenRetrying(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) throw RuntimeError(errno, "opening " + name);
  fd_ = fd;
}

void InputFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  // Cleared before the close, so that the destructor does not close the same number again if this
  // throws.
  fd_ = -1;
  pos_ = end_ = 0;
  if (CloseOnce(fd) < 0) throw RuntimeError(errno, "closing " + name_);
}

// Returns false both at the end and on failure; only *error tells them apart. Fill turns a nonzero
// *error into an exception.
bool InputFile::TryFill(int* error) {
  *error = 0;
  // Unread bytes count as success without a read, so a caller that does not consume them gets the
  // same data again.
  if (pos_ < end_) return true;
  pos_ = end_ = 0;
  if (fd_ < 0 || at_eof_) return false;
  for (;;) {
    ssize_t got = current_ops.read(fd_, buffer_.get(), kBufferSize);
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      ++fill_count_;
      bytes_read_ += static_cast<std::uint64_t>(got);
      return true;
    }
    if (got == 0) {
      // The end is remembered, and later fills return false without a read until Open, or a SeekTo
      // outside the buffer, clears the flag.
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

// Brings at least `count` unread bytes together in the buffer. False with *error at 0 means that
// the file ended first; the shorter rest stays available.
bool InputFile::TryGather(std::size_t count, int* error) {
  *error = 0;
  // The buffer cannot hold more than this, so a larger request could never be met.
  if (count > kBufferSize) count = kBufferSize;
  while (end_ - pos_ < count) {
    if (fd_ < 0 || at_eof_) return false;
    // The unread bytes move to the front to make room: with pos_ 10 and end_ 14, four bytes move
    // and the read continues at 4. After the move end_ is below `count`, so the read asks for at
    // least one byte and a result of 0 can only mean the end.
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
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return -1;
  // The system's position is ahead of the caller by the unread bytes: at 100 with 30 unread, the
  // caller stands at 70.
  return static_cast<std::int64_t>(at) - static_cast<std::int64_t>(end_ - pos_);
}

bool InputFile::SeekTo(std::int64_t offset) {
  if (fd_ < 0 || offset < 0) return false;
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return false;
  // The buffer holds the end_ bytes just before the system's position. At 100 with end_ 40 it
  // covers 60 to 100, so a seek to 75 only sets pos_ to 15 and needs no read.
  std::int64_t window_start = static_cast<std::int64_t>(at) - static_cast<std::int64_t>(end_);
  if (offset >= window_start && offset <= static_cast<std::int64_t>(at)) {
    pos_ = static_cast<std::size_t>(offset - window_start);
    return true;
  }
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  pos_ = end_ = 0;
  at_eof_ = false;
  return true;
}

// ---- OutputFile ----

OutputFile::OutputFile() : buffer_(new char[kBufferSize]) {}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (const RuntimeError&) {
    // The owner did not call Close(); a destructor has no one to report to.
  }
  CloseOnce(fd_);
}

void OutputFile::Create(const std::string& name) {
  if (fd_ >= 0) {
    try {
      Flush();
    } catch (const RuntimeError&) {
      // The earlier file is given up; only the new one matters now.
    }
    CloseOnce(fd_);
    fd_ = -1;
  }
  name_ = name;
  used_ = 0;
  int fd = OpenRetrying(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw RuntimeError(errno, "creating " + name);
  fd_ = fd;
}

// A short write is continued from the first byte not yet put.
void OutputFile::WriteAll(const char* data, std::size_t count) {
  if (fd_ < 0) throw RuntimeError(EBADF, "writing " + name_);
  while (count > 0) {
    ssize_t put = current_ops.write(fd_, data, count);
    if (put > 0) {
      data += put;
      count -= static_cast<std::size_t>(put);
    } else if (put == 0) {
      // A write that puts nothing sets no errno and would repeat forever, so it is reported as a
      // full disk.
      throw RuntimeError(ENOSPC, "writing " + name_);
    } else if (errno != EINTR) {
      throw RuntimeError(errno, "writing " + name_);
    }
  }
}

void OutputFile::Flush() {
  if (used_ == 0) return;
  std::size_t count = used_;
  used_ = 0;  // a failed write is not tried again by the destructor
  WriteAll(buffer_.get(), count);
}

void OutputFile::WriteSlow(std::string_view bytes) {
  // The bytes already collected must go out first to keep the order. Afterwards the buffer is
  // empty, so a piece smaller than kBufferSize fits whole, and a larger one is written straight
  // from the caller's memory.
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
  try {
    Flush();
  } catch (...) {
    // The descriptor is released even when the last bytes cannot be written, and the caller gets
    // the write error, not one from the close.
    CloseOnce(fd_);
    fd_ = -1;
    throw;
  }
  int fd = fd_;
  fd_ = -1;
  if (CloseOnce(fd) < 0) throw RuntimeError(errno, "closing " + name_);
}

}  // namespace zelk
