/*
 * Stands in for the file system with a map of names to bytes and a table of descriptors.
 * MemoryFiles installs the four Mem functions for its lifetime; they find the open file by number
 * and report failures through errno and -1, as the system calls do. Map, table and piece size are
 * shared by the whole process, so constructor and destructor both reset them.
 */
#include "converter/testing/memory_files.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace zelk::converter {
namespace {

// A null `bytes` marks a closed slot. The pointer leads into the map, whose elements stay put when
// others are added.
struct OpenFile {
  std::string* bytes = nullptr;
  std::size_t position = 0;
};

std::map<std::string, std::string>& Files() {
  static auto* files = new std::map<std::string, std::string>;
  return *files;
}

std::vector<OpenFile>& Descriptors() {
  static auto* descriptors = new std::vector<OpenFile>;
  return *descriptors;
}

std::size_t read_piece = 0;

constexpr int kFirstFd = 1000;  // far from the real descriptors

OpenFile* Lookup(int fd) {
  std::size_t index = static_cast<std::size_t>(fd - kFirstFd);
  if (fd < kFirstFd || index >= Descriptors().size() || Descriptors()[index].bytes == nullptr) {
    return nullptr;
  }
  return &Descriptors()[index];
}

int MemOpen(const char* path, int flags, mode_t) {
  auto it = Files().find(path);
  if (it == Files().end()) {
    if ((flags & O_CREAT) == 0) {
      errno = ENOENT;
      return -1;
    }
    it = Files().emplace(path, std::string()).first;
  }
  if ((flags & O_TRUNC) != 0) it->second.clear();
  Descriptors().push_back(OpenFile{&it->second, 0});
  return kFirstFd + static_cast<int>(Descriptors().size() - 1);
}

ssize_t MemRead(int fd, void* buffer, std::size_t count) {
  OpenFile* file = Lookup(fd);
  if (file == nullptr) {
    errno = EBADF;
    return -1;
  }
  // At the end of the file `left` is 0, so the read returns 0.
  std::size_t left = file->bytes->size() - file->position;
  std::size_t n = count < left ? count : left;
  if (read_piece > 0 && n > read_piece) n = read_piece;
  if (n > 0) std::memcpy(buffer, file->bytes->data() + file->position, n);
  file->position += n;
  return static_cast<ssize_t>(n);
}

ssize_t MemWrite(int fd, const void* buffer, std::size_t count) {
  OpenFile* file = Lookup(fd);
  if (file == nullptr) {
    errno = EBADF;
    return -1;
  }
  // Writes go to the end of the file, whatever the position.
  file->bytes->append(static_cast<const char*>(buffer), count);
  file->position += count;
  return static_cast<ssize_t>(count);
}

int MemClose(int fd) {
  OpenFile* file = Lookup(fd);
  if (file == nullptr) {
    errno = EBADF;
    return -1;
  }
  file->bytes = nullptr;
  // Only closed slots at the end are dropped, since a number is an index: closing 1000 while 1001
  // is open keeps both slots, closing 1001 then removes both.
  while (!Descriptors().empty() && Descriptors().back().bytes == nullptr) {
    Descriptors().pop_back();
  }
  return 0;
}

constexpr FileOps kMemoryOps = {MemOpen, MemRead, MemWrite, MemClose};

}  // namespace

MemoryFiles::MemoryFiles() : ops_(kMemoryOps) {
  Files().clear();
  Descriptors().clear();
  read_piece = 0;
}

MemoryFiles::~MemoryFiles() {
  Files().clear();
  Descriptors().clear();
  read_piece = 0;
}

void MemoryFiles::SetReadPiece(std::size_t bytes) { read_piece = bytes; }

void MemoryFiles::Put(const std::string& name, std::string bytes) {
  Files()[name] = std::move(bytes);
}

std::string MemoryFiles::Get(const std::string& name) const {
  auto it = Files().find(name);
  return it == Files().end() ? std::string() : it->second;
}

}  // namespace zelk::converter
