#ifndef ZELK_FILEBLOCK_FILE_LAYER_H_
#define ZELK_FILEBLOCK_FILE_LAYER_H_

// The engine's DOS-style handle services. Every call returns 0 on success or an errno value;
// the file record primitives (file_record.h) turn those into engine statuses. The one
// implementation is PosixFileLayer, on the file seam (common/file_seam.h: FileOps), through
// which every system call on a file goes: the real calls, or for tests and fuzzers the file
// system in memory (common/testing/memory_file_system.h). FaultyFileLayer
// (fileblock/testing/) is a test decorator of this interface: it wraps another layer and
// fails chosen calls.
//
// Names are resolved the way DOS found files (common/file_names.h: ResolveNameCase, the one
// rule every layer uses): when `name` does not exist exactly, an existing entry in the same
// directory whose name differs only in letter case is used (the exact name wins). Create also
// resolves, so creating over an existing file of another letter case cuts that file instead of
// making a second one; a new file gets the name as given.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zelk::fileblock {

class FileLayer {
 public:
  virtual ~FileLayer() = default;

  // Creates a new file and opens it read/write; `handle` receives the new handle. A name that
  // exists already (as any kind of entry, a symbolic link too, dangling or not) is refused
  // with EEXIST and left as it is.
  virtual int Create(const std::string& name, int& handle) = 0;
  // Opens an existing file read/write.
  virtual int Open(const std::string& name, int& handle) = 0;
  // Opens an existing file for reading only (a check that must change nothing, of a file that
  // may be read-only).
  virtual int OpenForReading(const std::string& name, int& handle) = 0;
  virtual int Close(int handle) = 0;
  virtual int Erase(const std::string& name) = 0;
  // 0 when the name exists; `is_file` tells a file from a directory.
  virtual int Probe(const std::string& name, bool& is_file) = 0;
  // Sets the handle's file position (from the start of the file).
  virtual int Seek(int handle, std::int64_t position) = 0;
  // Moves the position to the end of the file and reports it.
  virtual int SeekEnd(int handle, std::int64_t& position) = 0;
  // Reads up to `count` bytes at the position; `done` receives how many came (fewer only at the
  // end of the file). The position advances by `done`.
  virtual int Read(int handle, std::uint8_t* buffer, std::size_t count, std::size_t& done) = 0;
  // Writes `count` bytes at the position; `done` receives how many were written. A write of 0
  // bytes sets the file's length to the position (cutting or extending it).
  virtual int Write(int handle, const std::uint8_t* buffer, std::size_t count,
                    std::size_t& done) = 0;
  // Commits the file's data to the medium. EMFILE/ENFILE mean the commit could not be made on
  // this handle (the DOS duplicate-handle commit had no free handle).
  virtual int Flush(int handle) = 0;
  // Commits the file's data (not its times) to the medium: fdatasync.
  virtual int Sync(int handle) = 0;
  // Commits the directory that holds `name`, so that a file just created there stays.
  virtual int SyncFolder(const std::string& name) = 0;
  // Takes a lock on the whole file for this handle, without waiting: shared (readers) or
  // exclusive (one writer). EAGAIN when another handle (of this or another program) holds a
  // lock that conflicts. The lock goes with the handle's close.
  virtual int Lock(int handle, bool exclusive) = 0;
  // The name under which `name` exists (see above), or `name` itself when nothing matches.
  virtual std::string Resolve(const std::string& name) = 0;
};

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_FILE_LAYER_H_
