#ifndef ZELK_COMMON_TESTING_FILE_CONTENTS_H_
#define ZELK_COMMON_TESTING_FILE_CONTENTS_H_

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::testing {

// Every byte of the file at `path`, read in binary mode; empty when it cannot be opened.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same bytes as unsigned values, for tests of binary files.
inline std::vector<std::uint8_t> ReadFileU8(const std::filesystem::path& path) {
  const std::string bytes = ReadFileBytes(path);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Makes the file at `path` hold exactly `bytes` (created, or cut to them). Returns false when
// the file cannot be opened or written.
inline bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

inline bool WriteFileBytes(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes) {
  return WriteFileBytes(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace zelk::testing

#endif  // ZELK_COMMON_TESTING_FILE_CONTENTS_H_
