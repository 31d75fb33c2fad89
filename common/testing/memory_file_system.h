#ifndef ZELK_COMMON_TESTING_MEMORY_FILE_SYSTEM_H_
#define ZELK_COMMON_TESTING_MEMORY_FILE_SYSTEM_H_

// Files in memory behind the file seam (common/file_seam.h), for tests and fuzzers. While an
// instance lives it is the table in use: the programs' files (InputFile, OutputFile), the name
// look-ups (ResolveNameCase lists its directories) and the engine's PosixFileLayer all work on
// its files. One instance at a time.
//
// Every entry of FileOps behaves as the kernel's call does on a local disk:
// - Names are made absolute against the current directory ("/" unless set) and taken apart at
//   '/' ("." and empty parts dropped, ".." goes up). Directories exist once AddDirectory or a
//   file put below them names them; an open that creates in a missing directory fails with
//   ENOENT, below a file with ENOTDIR.
// - open honours O_RDONLY/O_WRONLY/O_RDWR, O_CREAT, O_EXCL (any entry at the name refuses,
//   a dangling symbolic link too), O_TRUNC, O_APPEND, O_NOFOLLOW (ELOOP at a link) and
//   O_DIRECTORY; a directory opened for writing fails with EISDIR, a file without the owner's
//   read or write bit for that access with EACCES. Descriptors are the lowest free number from
//   kFirstDescriptor up, far from the process's real ones, so a stray real call on one fails.
// - Each descriptor is an open-file description: its own position, and its own whole-file lock
//   (shared or exclusive; EAGAIN when another descriptor of the same file holds one that
//   conflicts; released at its close). A file removed or renamed while open stays readable
//   and writable through its descriptors.
// - sync and data_sync commit a file's bytes: Crash() drops every byte written since the last
//   commit of each file, as a power cut does.
// - list_directory gives the names in byte order, so look-ups are repeatable.
//
// A write (write, write_at, or truncate to a length) that would start at a negative offset or
// end past 2^31 - 1 aborts the program: the engine must never ask for one, and the fuzzers rely
// on this check to find an engine that does.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_seam.h"

namespace zelk::testing {

class MemoryFileSystem {
 public:
  using Bytes = std::vector<std::uint8_t>;
  static constexpr int kFirstDescriptor = 1000;

  MemoryFileSystem();
  ~MemoryFileSystem();
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // Whole files, committed as they are put (a crash keeps them). Putting a file makes its
  // missing directories and replaces any entry at the name.
  void SetFile(const std::string& name, Bytes bytes);
  void SetText(const std::string& name, std::string_view bytes);
  // The bytes of the regular file `name` (links followed); empty when there is none.
  const Bytes& FileBytes(const std::string& name) const;
  std::string FileText(const std::string& name) const;
  // Whether an entry of any kind stands at `name` (a link is not followed).
  bool Exists(const std::string& name) const;
  // Takes the entry at `name` away (a directory with everything below it).
  void RemoveFile(const std::string& name);
  // The names of every entry that is not a directory, in byte order: relative to the current
  // directory for those below it, absolute for the others.
  std::vector<std::string> FileNames() const;
  // Makes the directory `name` ("sub/" or "sub") and any missing one above it.
  void AddDirectory(const std::string& name);
  // Makes a symbolic link at `name` that leads to `target` (which need not exist).
  void AddLink(const std::string& name, const std::string& target);
  // Sets the current directory (made when missing); relative names start there.
  void SetCurrentDirectory(const std::string& name);

  // Open descriptors.
  int OpenDescriptors() const { return static_cast<int>(open_.size()); }
  // Calls of sync on files and on directories, and of data_sync.
  int syncs() const { return syncs_; }
  int directory_syncs() const { return directory_syncs_; }
  int data_syncs() const { return data_syncs_; }

  // A power cut: each file loses what was written since its last commit; every descriptor is
  // gone.
  void Crash();
  // Every descriptor closed, as the end of a program closes them: their locks go, the bytes
  // stay.
  void EndProgram() { open_.clear(); }
  // Each read hands over at most `bytes` (0: as many as asked for), as a pipe or a slow
  // device may.
  void SetReadPiece(std::size_t bytes) { read_piece_ = bytes; }

  // The seam's entries; each returns as its POSIX call does. Public for the table's functions.
  int Open(const char* path, int flags, mode_t mode);
  ssize_t Read(int fd, void* buffer, std::size_t count);
  ssize_t Write(int fd, const void* buffer, std::size_t count);
  int Close(int fd);
  int FileMode(int fd, mode_t* mode);
  int SetBlocking(int fd);
  off_t Seek(int fd, off_t offset, int whence);
  int Status(const char* path, FileStatus* out, bool follow);
  int ListDirectory(const char* path, std::vector<std::string>* names);
  int Access(const char* path, int mode);
  int Rename(const char* from, const char* to);
  int Unlink(const char* path);
  int ChangeMode(const char* path, mode_t mode);
  int Sync(int fd, bool data_only);
  ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset);
  ssize_t WriteAt(int fd, const void* buffer, std::size_t count, off_t offset);
  int Truncate(int fd, off_t length);
  int FileSize(int fd, std::int64_t* size);
  int WriteBack(int fd, off_t offset, off_t count);
  int Lock(int fd, bool exclusive);
  int CurrentDirectory(std::string* path);

 private:
  struct Node {
    mode_t mode = 0;  // type and permission bits
    Bytes bytes;
    Bytes committed;
    std::string target;  // of a symbolic link
  };
  enum class Held { kNone, kShared, kExclusive };
  struct OpenFile {
    std::shared_ptr<Node> node;
    int flags = 0;
    std::int64_t position = 0;
    Held lock = Held::kNone;
  };

  // `name` made absolute and taken apart ("/a/b").
  std::string Absolute(std::string_view name) const;
  // The absolute name `name` leads to, following links in its directories and, when `follow`,
  // in its last part. 0, or the errno of the walk (ENOENT, ENOTDIR, ELOOP). A missing last
  // part is no error: the name is returned for a create.
  int Walk(const std::string& name, bool follow, std::string* out) const;
  std::shared_ptr<Node> Find(const std::string& absolute) const;
  OpenFile* Descriptor(int fd);
  // Aborts on a write range outside 0 .. 2^31 - 1.
  static void CheckRange(std::int64_t offset, std::int64_t count);
  ssize_t Transfer(OpenFile& file, const void* buffer, std::size_t count, std::int64_t offset);
  void MakeDirectories(const std::string& absolute);

  std::map<std::string, std::shared_ptr<Node>> nodes_;  // by absolute name
  std::map<int, OpenFile> open_;
  std::string current_ = "/";
  std::size_t read_piece_ = 0;
  int syncs_ = 0;
  int directory_syncs_ = 0;
  int data_syncs_ = 0;
  ScopedFileOps ops_;
};

}  // namespace zelk::testing

#endif  // ZELK_COMMON_TESTING_MEMORY_FILE_SYSTEM_H_
