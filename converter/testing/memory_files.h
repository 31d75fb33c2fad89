#ifndef ZELK_CONVERTER_TESTING_MEMORY_FILES_H_
#define ZELK_CONVERTER_TESTING_MEMORY_FILES_H_

#include <string>

#include "common/file_seam.h"

namespace zelk::converter {

// Files held in memory behind the file seam, for whole conversions without a disk (tests,
// fuzzing). While an instance lives, every InputFile and OutputFile works on its files.
// One instance at a time.
class MemoryFiles {
 public:
  MemoryFiles();
  ~MemoryFiles();
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  void Put(const std::string& name, std::string bytes);
  // The bytes of `name`; empty when there is no such file.
  std::string Get(const std::string& name) const;

  // Each read hands over at most `bytes` (0: as many as asked for), as a pipe or a slow
  // device may.
  void SetReadPiece(std::size_t bytes);

 private:
  ScopedFileOps ops_;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_TESTING_MEMORY_FILES_H_
