#ifndef ZELK_COMMON_BYTE_SCAN_H_
#define ZELK_COMMON_BYTE_SCAN_H_

#include <cstddef>
#include <string_view>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZELK_SCALAR_SCANS)
#define ZELK_X86_SCANS 1
#include <emmintrin.h>
#endif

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

enum class ScanLevel { kScalar, kSse2, kAvx2 };

struct ByteScans {
  ScanLevel level;
  // The first byte in [p, end) that is 128 or more or a Ctrl-Z (1A hex), or end.
  const char* (*find_high_or_ctrl_z)(const char* p, const char* end);
  // The first byte of 128 or more in [p, end), or end.
  const char* (*find_high)(const char* p, const char* end);
  // The first match of `pattern` at an index in [from, last], or npos when there is none (or
  // from > last). Reads data[offset[k]] to data[last + offset[k]] only: the data before
  // `from` may be read (never before `data`), and no match there is given.
  std::size_t (*find_pattern)(const char* data, std::size_t from, std::size_t last,
                              const BytePattern3& pattern);
};

inline constexpr ScanLevel kScanLevels[] = {ScanLevel::kScalar, ScanLevel::kSse2, ScanLevel::kAvx2};
const char* ScanLevelName(ScanLevel level);

// The scans of one level: each scan of it is the best variant written for that level or
// below. Null when this build or this processor lacks the level (the scalar level is always
// there). A build configured with ZELK_SCALAR_SCANS holds only the scalar one.
const ByteScans* ByteScansAt(ScanLevel level);

// The scans in use: the highest level the processor offers, unless the environment variable
// ZELK_BYTE_SCAN names a lower one ("scalar", "sse2"), as ChooseByteScans found it at start-up.
// ForEachPattern3 is chosen when the program is built (ZELK_SCALAR_SCANS), as a test of the
// level on every call measured a cost of about one per cent on MEDLINE.
namespace byte_scan_internal {
extern const ByteScans* active;
}  // namespace byte_scan_internal
inline const ByteScans& ActiveByteScans() { return *byte_scan_internal::active; }
void ChooseByteScans();
// Makes the scans of `level` (which must be available) the ones in use; for tests.
void UseByteScans(ScanLevel level);

namespace byte_scan_internal {

#define ZELK_SCAN_INLINE __attribute__((always_inline)) inline

template <typename Visit>
ZELK_SCAN_INLINE void ForEachPattern3Scalar(const char* data, std::size_t from, std::size_t last,
                                            const BytePattern3& pattern, Visit&& visit) {
  if (last == std::string_view::npos) return;
  for (std::size_t i = from; i <= last; ++i) {
    if (data[i + pattern.offset[2]] == pattern.byte[2] &&
        data[i + pattern.offset[1]] == pattern.byte[1] &&
        data[i + pattern.offset[0]] == pattern.byte[0] && !visit(i)) {
      return;
    }
  }
}

#if defined(ZELK_X86_SCANS)
// A pattern ready for blocks of sixteen positions: its offsets and its bytes, each byte in all
// sixteen lanes. Made once a search, held in locals so that the visit (which calls out) does
// not make the compiler load them again for every block.
struct PatternSse2 {
  explicit PatternSse2(const BytePattern3& pattern)
      : offset{pattern.offset[0], pattern.offset[1], pattern.offset[2]},
        byte{_mm_set1_epi8(pattern.byte[0]), _mm_set1_epi8(pattern.byte[1]),
             _mm_set1_epi8(pattern.byte[2])} {}
  // Bit j set when the pattern matches at p + j (j from 0 to 15).
  ZELK_SCAN_INLINE unsigned Mask(const char* p) const {
    const __m128i a =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset[0])), byte[0]);
    const __m128i b =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset[1])), byte[1]);
    const __m128i c =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset[2])), byte[2]);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), c)));
  }
  std::size_t offset[3];
  __m128i byte[3];
};

// Inline, as its callers search lines of a few dozen bytes, several times a line. Measured
// on generated 1 GB downloads (zelkconv_bench, best of five, against a build configured with
// ZELK_SCALAR_SCANS, both with the other scans scalar): the conversion takes 44 % less time
// on MEDLINE and 28 % on ABI-INFORM; ERIC, PSYCHINFO and RIS hardly use it.
template <typename Visit>
ZELK_SCAN_INLINE void ForEachPattern3Sse2(const char* data, std::size_t from, std::size_t last,
                                          const BytePattern3& pattern, Visit&& visit) {
  if (last == std::string_view::npos || from > last) return;
  // Fewer than sixteen positions from the start of the data: too short for one block.
  if (last < 15) return ForEachPattern3Scalar(data, from, last, pattern, visit);
  const PatternSse2 vectors(pattern);
  // Blocks of sixteen positions; a match is rare, so nearly every block passes with one test.
  // A range of fewer than sixteen positions (a search that goes on after a match) is the
  // last block alone, which reaches back before `from`.
  std::size_t i = from;
  for (; i + 15 <= last; i += 16) {
    for (unsigned mask = vectors.Mask(data + i); mask != 0; mask &= mask - 1) {
      if (!visit(i + static_cast<std::size_t>(__builtin_ctz(mask)))) return;
    }
  }
  if (i > last) return;
  // The last block ends at `last`; the positions it shares with the one before are left out.
  const std::size_t block = last - 15;
  unsigned mask = vectors.Mask(data + block) & ~((1u << (i - block)) - 1u);
  for (; mask != 0; mask &= mask - 1) {
    if (!visit(block + static_cast<std::size_t>(__builtin_ctz(mask)))) return;
  }
}
#endif

}  // namespace byte_scan_internal

inline const char* FindHighOrCtrlZ(const char* p, const char* end) {
  return ActiveByteScans().find_high_or_ctrl_z(p, end);
}
// Gives every match of `pattern` at an index in [from, last] to `visit`, in order, while
// visit(index) returns true. Reads as find_pattern does.
template <typename Visit>
ZELK_SCAN_INLINE void ForEachPattern3(const char* data, std::size_t from, std::size_t last,
                                      const BytePattern3& pattern, Visit&& visit) {
#if defined(ZELK_X86_SCANS)
  byte_scan_internal::ForEachPattern3Sse2(data, from, last, pattern, visit);
#else
  byte_scan_internal::ForEachPattern3Scalar(data, from, last, pattern, visit);
#endif
}

}  // namespace zelk

#endif  // ZELK_COMMON_BYTE_SCAN_H_
