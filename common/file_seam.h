#ifndef ZELK_COMMON_FILE_SEAM_H_
#define ZELK_COMMON_FILE_SEAM_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

// What the system tells of a file by its name.
struct FileStatus {
  mode_t mode = 0;  // st_mode: the type and the permission bits
  std::int64_t size = 0;
  std::int64_t mtime = 0;  // seconds since 1970
};

// The real calls behind FileOps (see there); each returns as the POSIX call does.
namespace posix_calls {
off_t Seek(int fd, off_t offset, int whence);
int Status(const char* path, FileStatus* status);
int LinkStatus(const char* path, FileStatus* status);
int ListDirectory(const char* path, std::vector<std::string>* names);
int Access(const char* path, int mode);
int Rename(const char* from, const char* to);
int Unlink(const char* path);
int ChangeMode(const char* path, mode_t mode);
int Sync(int fd);
ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset);
ssize_t WriteAt(int fd, const void* buffer, std::size_t count, off_t offset);
int Truncate(int fd, off_t length);
int FileSize(int fd, std::int64_t* size);
int DataSync(int fd);
int WriteBack(int fd, off_t offset, off_t count);
int Lock(int fd, bool exclusive);
int CurrentDirectory(std::string* path);
}  // namespace posix_calls

// The file seam: the POSIX calls through which everything in both programs reaches files. The
// programs' own files sit on it (the converter's download and ZEX file, the importer's ZEX file,
// the viewer's reads, the file picker's listing and its current directory, the existence tests
// and the replacing of a ZEX file: a new temporary, synced, then renamed), and so does the
// engine's DOS-handle layer (fileblock/posix_file_layer.h: positioned reads and writes, the
// length, the commits, the whole-file lock). Nothing else calls the system about a file. Tests
// replace entries (ScopedFileOps) to make a call fail with EIO or ENOSPC or to write short;
// tests and fuzzers put in the whole table of the file system in memory
// (common/testing/memory_file_system.h). An open, read or write of InputFile and OutputFile that
// fails with EINTR is made again, unless a break signal (SIGINT, SIGTERM, SIGHUP) interrupted it:
// then the break handler ends the run. Each entry returns as its POSIX call does (-1 or a negative
// offset with errno set on failure).
struct FileOps {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*close)(int fd);
  // fstat's st_mode of an open descriptor. Null: every descriptor is a regular file (files
  // held in memory).
  int (*file_mode)(int fd, mode_t* mode) = nullptr;
  // Clears O_NONBLOCK of an open descriptor. Null: there is nothing to clear.
  int (*set_blocking)(int fd) = nullptr;
  // lseek.
  off_t (*seek)(int fd, off_t offset, int whence) = posix_calls::Seek;
  // stat, which follows symbolic links, and lstat, which does not.
  int (*status)(const char* path, FileStatus* out) = posix_calls::Status;
  int (*link_status)(const char* path, FileStatus* out) = posix_calls::LinkStatus;
  // The names of a directory's entries but "." and "..", in the directory's order
  // (opendir, readdir, closedir).
  int (*list_directory)(const char* path,
                        std::vector<std::string>* names) = posix_calls::ListDirectory;
  int (*access)(const char* path, int mode) = posix_calls::Access;
  int (*rename)(const char* from, const char* to) = posix_calls::Rename;
  int (*unlink)(const char* path) = posix_calls::Unlink;
  int (*chmod)(const char* path, mode_t mode) = posix_calls::ChangeMode;
  // fsync: the file's bytes (and, for a directory, its entries) on the disk before it returns.
  int (*sync)(int fd) = posix_calls::Sync;
  // pread and pwrite: a transfer at `offset` that leaves the descriptor's position alone.
  ssize_t (*read_at)(int fd, void* buffer, std::size_t count, off_t offset) = posix_calls::ReadAt;
  ssize_t (*write_at)(int fd, const void* buffer, std::size_t count,
                      off_t offset) = posix_calls::WriteAt;
  // ftruncate, and fstat's st_size of an open descriptor.
  int (*truncate)(int fd, off_t length) = posix_calls::Truncate;
  int (*file_size)(int fd, std::int64_t* size) = posix_calls::FileSize;
  // fdatasync: the file's bytes (not its times) on the disk before it returns.
  int (*data_sync)(int fd) = posix_calls::DataSync;
  // Starts writing the bytes [offset, offset + count) to the disk without waiting for them
  // (sync_file_range with SYNC_FILE_RANGE_WRITE).
  int (*write_back)(int fd, off_t offset, off_t count) = posix_calls::WriteBack;
  // A lock of the whole file for this open of it (shared, or exclusive), without waiting: an
  // open-file-description lock (F_OFD_SETLK), or flock where the kernel has none. errno EAGAIN
  // when another open of the file holds one that conflicts.
  int (*lock)(int fd, bool exclusive) = posix_calls::Lock;
  // getcwd: the absolute name of the current directory.
  int (*current_directory)(std::string* path) = posix_calls::CurrentDirectory;
};

// The real calls.
const FileOps& PosixFileOps();
// The table in use (PosixFileOps() unless a test replaced it).
const FileOps& CurrentFileOps();

// What the file calls do around a wait; the console sets them while it is bound to a terminal.
struct FileWaitHooks {
  // Runs before every open, read and write, which may wait (a pipe, a slow drive), so that
  // the console sends what is drawn before the wait. `likely_to_wait` is true before an open
  // and the first call on a file, and after a call that waited (it handed over fewer bytes
  // than asked, or took 10 ms or more): the console then sends any change at once; otherwise
  // (a fast file) only when a frame is due, at its own frame rate. Null: nothing.
  void (*before_wait)(bool likely_to_wait) = nullptr;
  // Runs when a break is pending at a call or interrupted one; it ends the run by throwing.
  // Null (or a handler that returns): ProgramExit{255} is thrown.
  void (*on_break)() = nullptr;
};
void SetFileWaitHooks(const FileWaitHooks& hooks);

// A break signal (SIGINT, SIGTERM, SIGHUP, or Ctrl-C) ends the run here rather than leaving it
// in a call that may never return: the on_break hook runs, then ProgramExit{255} is thrown.
// Nothing happens when no break is pending. Every open, read and write calls it.
void EndOnBreak();

// The calls on names, through the table in use. Each is false on failure, with errno set.
// GetFileStatus follows symbolic links unless `follow_links` is false; ListDirectory fills
// `names` as FileOps::list_directory does.
bool GetFileStatus(const std::string& path, FileStatus* status, bool follow_links = true);
bool ListDirectory(const std::string& path, std::vector<std::string>* names);
bool CanAccess(const std::string& path, int mode);  // access(): F_OK, R_OK, W_OK, X_OK
bool RenameFile(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
bool SetFileMode(const std::string& path, mode_t mode);
// Makes the directory's entries durable (open, fsync, close): after a rename into it, the new
// name survives a crash. A file system that cannot sync a directory (EINVAL) counts as done.
bool SyncDirectory(const std::string& path);
// The current directory's absolute name (getcwd); false when the system cannot tell it.
bool CurrentDirectory(std::string* path);

// True when `path` names a regular file, directly or through symbolic links. The file picker's
// choice, the viewer and the importer's input take only these: a FIFO or a device would wait.
bool IsRegularFile(const std::string& path);

// Which files an open accepts. Files chosen or named on the screens are regular files only:
// they are opened without waiting (O_NONBLOCK), their type checked, and a directory is refused
// with EISDIR, anything else that is not a regular file with ENXIO. kAnyFile is for a pipe read
// on purpose: the open may wait for its writer (a break ends that wait).
enum class FileKind { kRegularFile, kAnyFile };

// Puts `ops` in use for its lifetime and restores the previous table afterwards.
class ScopedFileOps {
 public:
  explicit ScopedFileOps(const FileOps& ops);
  ~ScopedFileOps();
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps previous_;
};

// A file read from its start as bytes, through a buffer of kBufferSize bytes. Nothing is
// converted. Failures throw RuntimeError{errno, place} with place "opening NAME",
// "reading NAME" or "closing NAME", NAME being the name as given to Open; each call that may
// fail has a Try form too (TryOpen, TryFill, TryGather, TryClose), for a caller that goes on
// after a failure: it gives the errno instead, and the throwing form is made over it.
//
// Plain use is through LineReader (common/line_reader.h). Readers of their own work on the
// window [Data(), Data() + Available()) of unread bytes, Consume() what they take and Fill()
// when the window is empty.
class InputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  InputFile();
  ~InputFile();  // closes the file if still open; a failure is ignored there
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `name` for reading (a file already open is closed first, quietly). A missing file
  // throws RuntimeError with errno 2 (ENOENT); one of a kind `kind` refuses (see FileKind)
  // throws with EISDIR or ENXIO.
  void Open(const std::string& name, FileKind kind = FileKind::kRegularFile);
  // As Open(), but a failure gives false and its errno in *error instead of throwing (*error
  // is 0 otherwise).
  bool TryOpen(const std::string& name, FileKind kind, int* error);
  // Closes the file; a failure of close() throws. Nothing happens when none is open.
  void Close();
  // As Close(), but a failure of close() gives false and its errno in *error (0 otherwise).
  // The file counts as closed either way.
  bool TryClose(int* error);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  // The open descriptor (-1 when none is open), for a caller that waits with poll() for the
  // bytes a read would wait for.
  int Descriptor() const { return fd_; }

  const char* Data() const { return buffer_.get() + pos_; }
  std::size_t Available() const { return end_ - pos_; }
  void Consume(std::size_t count) { pos_ += count; }

  // Reads the next bytes into the buffer when the window is empty (a non-empty window is left
  // alone and true returned). Returns false at the end of the file or when no file is open.
  // A read failure throws RuntimeError "reading NAME".
  bool Fill();
  // As Fill(), but a read failure gives false and its errno in *error instead of throwing
  // (*error is 0 otherwise).
  bool TryFill(int* error);

  // Makes the window hold at least `count` bytes (count <= kBufferSize) by moving its unread
  // bytes to the buffer's start and reading more. Returns false when the file ends first (the
  // window then holds what is left). A read failure gives false and its errno in *error (0
  // otherwise). The window's bytes may move: views into it are then stale.
  bool TryGather(std::size_t count, int* error);

  // The offset in the file of the read position (the window's first byte), or -1 when it
  // cannot be told (no file open, or a file that cannot seek).
  std::int64_t Offset() const;
  // Goes on reading at `offset`: a position inside the window just moves the window's start,
  // any other is sought to and the window emptied. False when the file cannot seek there.
  bool SeekTo(std::int64_t offset);

  // Counts the reads that brought bytes into the buffer: the window's bytes change only when
  // this changes.
  std::uint64_t FillCount() const { return fill_count_; }
  // The bytes those reads brought, over the object's life.
  std::uint64_t BytesRead() const { return bytes_read_; }

  // The byte at the read position, or -1 at the end of the file. Throws as Fill().
  int Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }

 private:
  int fd_ = -1;
  bool at_eof_ = false;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t fill_count_ = 0;
  bool waited_ = true;  // the last read waited (see FileWaitHooks)
  std::uint64_t bytes_read_ = 0;
};

// A file written from its start (created, or emptied when it exists), through a buffer of
// kBufferSize bytes. Bytes pass unchanged. Failures throw RuntimeError{errno, place} with place
// "creating NAME", "writing NAME" or "closing NAME". A write that puts fewer bytes is
// continued; one that puts none counts as a full disk (ENOSPC).
class OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  OutputFile();
  ~OutputFile();  // closes a file still open, dropping what is buffered; Close() writes it
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates `name` (mode 0666 less the umask) or empties it. A file already open is written
  // out and closed first, its failures ignored. An existing directory, FIFO or device is
  // refused as for InputFile::Open (EISDIR, ENXIO), without waiting for a FIFO's reader and
  // without emptying anything.
  void Create(const std::string& name);
  // Creates `path` as a new file (mode 0666 less the umask) that nothing else names: an
  // existing file there, a symbolic link too (even a dangling one), is never opened, followed
  // or changed (O_CREAT | O_EXCL | O_NOFOLLOW); then false is returned (EEXIST). Its Close
  // makes the bytes durable (fsync) before it closes. Failures name the file `shown_name` in
  // their places ("creating OUT.ZEX", "writing OUT.ZEX"): the file stands in for that one.
  bool CreateNew(const std::string& path, const std::string& shown_name);
  // Writes what is buffered, syncs a file made by CreateNew, then closes. A failure of the
  // sync throws "writing NAME". Nothing happens when none is open.
  void Close();
  // Closes a file being given up, without writing what is buffered or syncing it; a failure
  // of close() is ignored. Nothing happens when none is open.
  void Drop();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

  void Write(std::string_view bytes) {
    if (bytes.size() <= kBufferSize - used_) {
      if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      WriteSlow(bytes);
    }
  }
  // Writes the bytes and a CR LF.
  void WriteLine(std::string_view line) {
    Write(line);
    Write("\r\n");
  }
  // Hands what is buffered to the system.
  void Flush();

 private:
  void WriteSlow(std::string_view bytes);
  // Puts all `count` bytes, continuing short writes; the errno of a failure (ENOSPC for a
  // write that puts nothing), or 0. WriteAll throws "writing NAME" instead.
  int TryWriteAll(const char* data, std::size_t count);
  void WriteAll(const char* data, std::size_t count);
  // As Flush(), but a failure gives false and its errno in *error (0 otherwise).
  bool TryFlush(int* error);

  // Opens with `flags`, after giving up a file still open. Returns the descriptor or -1.
  int OpenFresh(const char* path, int flags);

  int fd_ = -1;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool waited_ = true;          // the last write waited (see FileWaitHooks)
  bool sync_at_close_ = false;  // made by CreateNew
};

}  // namespace zelk

#endif  // ZELK_COMMON_FILE_SEAM_H_
