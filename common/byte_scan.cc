#include "common/byte_scan.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZELK_SCALAR_SCANS)
#define ZELK_X86_SCANS 1
#include <immintrin.h>
#endif

namespace zelk {
namespace {

constexpr char kCtrlZ = 0x1A;

// The references: one byte at a time.

const char* FindHighOrCtrlZScalar(const char* p, const char* end) {
  while (p < end && static_cast<unsigned char>(*p) < 0x80 && *p != kCtrlZ) ++p;
  return p;
}

const char* FindHighScalar(const char* p, const char* end) {
  while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return p;
}

inline bool MatchesAt(const char* data, std::size_t i, const BytePattern3& pattern) {
  return data[i + pattern.offset[0]] == pattern.byte[0] &&
         data[i + pattern.offset[1]] == pattern.byte[1] &&
         data[i + pattern.offset[2]] == pattern.byte[2];
}

std::size_t FindPatternScalar(const char* data, std::size_t from, std::size_t last,
                              const BytePattern3& pattern) {
  for (std::size_t i = from; i <= last && last != std::string_view::npos; ++i) {
    if (MatchesAt(data, i, pattern)) return i;
  }
  return std::string_view::npos;
}

#if defined(ZELK_X86_SCANS)

const char* FindHighOrCtrlZSse2(const char* p, const char* end) {
  const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
  while (end - p >= 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    // A byte of 128 or more has its top bit set; a Ctrl-Z compares equal.
    __m128i marks = _mm_or_si128(
        _mm_or_si128(a, b), _mm_or_si128(_mm_cmpeq_epi8(a, ctrl_z), _mm_cmpeq_epi8(b, ctrl_z)));
    if (_mm_movemask_epi8(marks) != 0) break;
    p += 32;
  }
  return FindHighOrCtrlZScalar(p, end);
}

__attribute__((target("avx2"))) const char* FindHighOrCtrlZAvx2(const char* p, const char* end) {
  const __m256i ctrl_z = _mm256_set1_epi8(kCtrlZ);
  while (end - p >= 64) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    __m256i marks = _mm256_or_si256(
        _mm256_or_si256(a, b),
        _mm256_or_si256(_mm256_cmpeq_epi8(a, ctrl_z), _mm256_cmpeq_epi8(b, ctrl_z)));
    if (_mm256_movemask_epi8(marks) != 0) break;
    p += 64;
  }
  return FindHighOrCtrlZScalar(p, end);
}

const char* FindHighSse2(const char* p, const char* end) {
  // Every block of plain ASCII costs a few instructions per 64 bytes: the top bits of the
  // bytes, gathered.
  while (end - p >= 64) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
    p += 64;
  }
  // Eight bytes at a time: any of them >= 128 sets a top bit of the word.
  while (end - p >= 32) {
    std::uint64_t w[4];
    std::memcpy(w, p, sizeof w);
    if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) != 0) break;
    p += 32;
  }
  return FindHighScalar(p, end);
}

// Bit j set when the pattern matches at p + j (j from 0 to 15).
inline unsigned PatternMask(const char* p, const BytePattern3& pattern) {
  auto equal = [&](int k) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pattern.offset[k])),
                          _mm_set1_epi8(pattern.byte[k]));
  };
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(equal(0), equal(1)), equal(2))));
}

std::size_t FindPatternSse2(const char* data, std::size_t from, std::size_t last,
                            const BytePattern3& pattern) {
  if (last == std::string_view::npos || from > last) return std::string_view::npos;
  if (last - from < 15) return FindPatternScalar(data, from, last, pattern);
  // Blocks of sixteen positions; a match is rare, so nearly every block passes with one test.
  std::size_t i = from;
  for (; i + 15 <= last; i += 16) {
    unsigned mask = PatternMask(data + i, pattern);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  if (i > last) return std::string_view::npos;
  // The last block ends at `last`; the positions it shares with the one before are left out.
  const std::size_t block = last - 15;
  unsigned mask = PatternMask(data + block, pattern) & ~((1u << (i - block)) - 1u);
  if (mask != 0) return block + static_cast<std::size_t>(__builtin_ctz(mask));
  return std::string_view::npos;
}

#endif  // ZELK_X86_SCANS

constexpr ByteScans kScalarScans = {FindHighOrCtrlZScalar, FindHighScalar, FindPatternScalar};
#if defined(ZELK_X86_SCANS)
constexpr ByteScans kSse2Scans = {FindHighOrCtrlZSse2, FindHighSse2, FindPatternSse2};
constexpr ByteScans kAvx2Scans = {FindHighOrCtrlZAvx2, FindHighSse2, FindPatternSse2};
#endif

ScanLevel HighestLevel() {
#if defined(ZELK_X86_SCANS)
  return __builtin_cpu_supports("avx2") ? ScanLevel::kAvx2 : ScanLevel::kSse2;
#else
  return ScanLevel::kScalar;
#endif
}

}  // namespace

const char* ScanLevelName(ScanLevel level) {
  switch (level) {
    case ScanLevel::kScalar:
      return "scalar";
    case ScanLevel::kSse2:
      return "sse2";
    case ScanLevel::kAvx2:
      return "avx2";
  }
  return "?";
}

const ByteScans* ByteScansAt(ScanLevel level) {
  if (static_cast<int>(level) > static_cast<int>(HighestLevel())) return nullptr;
  switch (level) {
    case ScanLevel::kScalar:
      return &kScalarScans;
#if defined(ZELK_X86_SCANS)
    case ScanLevel::kSse2:
      return &kSse2Scans;
    case ScanLevel::kAvx2:
      return &kAvx2Scans;
#else
    default:
      return nullptr;
#endif
  }
  return nullptr;
}

void UseByteScans(ScanLevel level) {
  const ByteScans* scans = ByteScansAt(level);
  if (scans != nullptr) byte_scan_internal::active = scans;
}

namespace byte_scan_internal {

const ByteScans* active = nullptr;

const ByteScans& Choose() {
  ScanLevel level = HighestLevel();
  if (const char* wanted = std::getenv("ZELK_BYTE_SCAN")) {
    for (ScanLevel lower : kScanLevels) {
      if (std::strcmp(wanted, ScanLevelName(lower)) == 0 &&
          static_cast<int>(lower) < static_cast<int>(level)) {
        level = lower;
      }
    }
  }
  active = ByteScansAt(level);
  return *active;
}

}  // namespace byte_scan_internal

}  // namespace zelk
