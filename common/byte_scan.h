#ifndef ZELK_COMMON_BYTE_SCAN_H_
#define ZELK_COMMON_BYTE_SCAN_H_

#include <cstddef>
#include <string_view>

namespace zelk {

// The byte searches that every line of a download passes through, each written once plainly
// (the reference every other variant must agree with) and, where a benchmark showed that it
// pays, once more with vector instructions. Callers go through the table of the variant in
// use; tests run every variant through the same cases.

// Three bytes at fixed distances from a position: a match at i has
// data[i + offset[k]] == byte[k] for k = 0, 1, 2 (the three may repeat one another).
struct BytePattern3 {
  std::size_t offset[3];
  char byte[3];
};

struct ByteScans {
  // The first byte in [p, end) that is 128 or more or a Ctrl-Z (1A hex), or end.
  const char* (*find_high_or_ctrl_z)(const char* p, const char* end);
  // The first byte of 128 or more in [p, end), or end.
  const char* (*find_high)(const char* p, const char* end);
  // The first match of `pattern` at an index in [from, last], or npos when there is none (or
  // from > last). Reads data[from + offset[k]] to data[last + offset[k]] only.
  std::size_t (*find_pattern)(const char* data, std::size_t from, std::size_t last,
                              const BytePattern3& pattern);
};

enum class ScanLevel { kScalar, kSse2, kAvx2 };
inline constexpr ScanLevel kScanLevels[] = {ScanLevel::kScalar, ScanLevel::kSse2, ScanLevel::kAvx2};
const char* ScanLevelName(ScanLevel level);

// The scans of one level: each scan of it is the best variant written for that level or
// below. Null when this build or this processor lacks the level (the scalar level is always
// there). A build configured with ZELK_SCALAR_SCANS holds only the scalar one.
const ByteScans* ByteScansAt(ScanLevel level);

// The scans in use: the highest level the processor offers, unless the environment variable
// ZELK_BYTE_SCAN names a lower one ("scalar", "sse2", "avx2"), chosen at the first use.
namespace byte_scan_internal {
extern const ByteScans* active;  // null until the first use
const ByteScans& Choose();
}  // namespace byte_scan_internal
inline const ByteScans& ActiveByteScans() {
  const ByteScans* scans = byte_scan_internal::active;
  return scans != nullptr ? *scans : byte_scan_internal::Choose();
}
// Makes the scans of `level` (which must be available) the ones in use; for tests.
void UseByteScans(ScanLevel level);

inline const char* FindHighOrCtrlZ(const char* p, const char* end) {
  return ActiveByteScans().find_high_or_ctrl_z(p, end);
}
inline std::size_t FindPattern3(const char* data, std::size_t from, std::size_t last,
                                const BytePattern3& pattern) {
  return ActiveByteScans().find_pattern(data, from, last, pattern);
}

}  // namespace zelk

#endif  // ZELK_COMMON_BYTE_SCAN_H_
