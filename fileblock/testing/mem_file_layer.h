#ifndef ZELK_FILEBLOCK_TESTING_MEM_FILE_LAYER_H_
#define ZELK_FILEBLOCK_TESTING_MEM_FILE_LAYER_H_

// Files in memory, for tests and the fuzzer. The current directory always exists; other
// directories exist once AddDirectory names them ("sub/"), so a create in a missing directory
// fails as on disk. Create refuses a name that exists (EEXIST). Locks are kept per handle and
// conflict between handles as the POSIX layer's do between programs. Flush marks a file's bytes as
// committed; Crash() drops everything written since the last flush of each file (a power cut).
//
// The layer aborts the program on a write that would start at a negative offset or end past
// 2^31 - 1: the engine must never ask for one, and the fuzzer relies on this check.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "fileblock/file_layer.h"

namespace zelk::fileblock {

class MemFileLayer : public FileLayer {
 public:
  using Bytes = std::vector<std::uint8_t>;

  int Create(const std::string& name, int& handle) override;
  int Open(const std::string& name, int& handle) override;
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
  std::string Resolve(const std::string& name) override;

  // Test access: put, read and remove whole files; list names; count open handles.
  void SetFile(const std::string& name, Bytes bytes);
  bool Exists(const std::string& name) const;
  const Bytes& FileBytes(const std::string& name) const;  // empty when missing
  void RemoveFile(const std::string& name);
  std::vector<std::string> FileNames() const;
  int OpenHandles() const { return static_cast<int>(handles_.size()); }
  // How many times Sync and SyncFolder were called.
  int syncs() const { return syncs_; }
  int folder_syncs() const { return folder_syncs_; }
  void AddDirectory(const std::string& dir);  // "sub/" (with the trailing slash)
  void Crash();
  // Every handle closed, as the end of a program closes them: their locks go, the bytes stay.
  void EndProgram() { handles_.clear(); }

 private:
  struct File {
    Bytes bytes;
    Bytes committed;
  };
  enum class Held { kNone, kShared, kExclusive };
  struct Handle {
    std::shared_ptr<File> file;
    std::int64_t position = 0;
    Held lock = Held::kNone;
  };
  Handle* Find(int handle);
  bool DirectoryExists(const std::string& name) const;

  std::map<std::string, std::shared_ptr<File>> files_;
  std::map<int, Handle> handles_;
  std::set<std::string> directories_;
  int syncs_ = 0;
  int folder_syncs_ = 0;
  int next_handle_ = 5;  // 0 to 4 are the standard DOS handles
};

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_TESTING_MEM_FILE_LAYER_H_
