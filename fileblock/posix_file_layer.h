#ifndef ZELK_FILEBLOCK_POSIX_FILE_LAYER_H_
#define ZELK_FILEBLOCK_POSIX_FILE_LAYER_H_

// The file layer over the file seam's POSIX calls (common/file_seam.h). The file position of each
// handle is kept here, so a positioned transfer is one pread/pwrite and a seek costs no system
// call. Interrupted calls (EINTR) are retried and partial transfers continued until done, the end
// of the file, or an error (a transfer that stopped part way reports the bytes done and no error,
// as DOS did).

#include <vector>

#include "fileblock/file_layer.h"

namespace zelk::fileblock {

class PosixFileLayer : public FileLayer {
 public:
  int Create(const std::string& name, int& handle) override;
  int Open(const std::string& name, int& handle) override;
  int OpenForReading(const std::string& name, int& handle) override;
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

 private:
  int OpenWith(const std::string& name, int flags, int& handle);
  // Opens an existing file that is not a directory with `flags`.
  int OpenExisting(const std::string& name, int flags, int& handle);
  bool Known(int handle) const;
  // Runs the commit `commit` (the seam's sync or data_sync) on a handle of this layer.
  int Commit(int handle, int (*commit)(int));

  // Starts the write-back of what a handle has written once a run of it is written, so that
  // the commit at the close finds little left to wait for.
  void StartWriteBack(int handle, std::int64_t end);

  // Position per descriptor number; -1 for descriptors this layer did not open.
  std::vector<std::int64_t> positions_;
  // Per descriptor: where the bytes not yet handed to the write-back begin (-1: none).
  std::vector<std::int64_t> unwritten_from_;
};

// The process-wide POSIX layer (the engine's default).
PosixFileLayer& DefaultPosixFileLayer();

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_POSIX_FILE_LAYER_H_
