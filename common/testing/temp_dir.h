#ifndef ZELK_COMMON_TESTING_TEMP_DIR_H_
#define ZELK_COMMON_TESTING_TEMP_DIR_H_

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace zelk::testing {

// A fresh directory under /tmp, made the current directory for the scope's lifetime; the
// previous current directory comes back and the directory is removed afterwards.
class TempDirScope {
 public:
  TempDirScope() {
    old_ = std::filesystem::current_path().string();
    char pattern[] = "/tmp/zelk-ui-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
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
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Full(name), std::ios::binary);
    out << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Full(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string old_;
  std::string path_;
};

}  // namespace zelk::testing

#endif  // ZELK_COMMON_TESTING_TEMP_DIR_H_
