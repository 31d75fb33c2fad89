#ifndef ZELK_COMMON_TESTING_TEMP_DIR_H_
#define ZELK_COMMON_TESTING_TEMP_DIR_H_

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/testing/file_contents.h"

namespace zelk::testing {

// A fresh directory /tmp/PREFIX followed by six random characters, made the current
// directory for the scope's lifetime; the previous current directory comes back and the
// directory is removed afterwards. The one scratch folder of the tests: a test that needs one
// holds a TempDirScope. Throws std::runtime_error when the directory cannot be made.
class TempDirScope {
 public:
  explicit TempDirScope(const std::string& prefix = "zelk-ui-") {
    old_ = std::filesystem::current_path().string();
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~TempDirScope() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirScope(const TempDirScope&) = delete;
  TempDirScope& operator=(const TempDirScope&) = delete;

  const std::string& path() const { return path_; }
  std::string Full(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` to the file `name` in the directory.
  void Write(const std::string& name, std::string_view bytes) const {
    WriteFileBytes(Full(name), bytes);
  }
  // Every byte of the file `name` in the directory; empty when it cannot be read.
  std::string Read(const std::string& name) const { return ReadFileBytes(Full(name)); }

 private:
  std::string old_;
  std::string path_;
};

}  // namespace zelk::testing

#endif  // ZELK_COMMON_TESTING_TEMP_DIR_H_
