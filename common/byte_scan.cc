#include "common/byte_scan.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(ZELK_X86_SCANS)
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

std::size_t FindPatternScalar(const char* data, std::size_t from, std::size_t last,
                              const BytePattern3& pattern) {
  std::size_t found = std::string_view::npos;
  byte_scan_internal::ForEachPattern3Scalar(data, from, last, pattern, [&](std::size_t at) {
    found = at;
    return false;
  });
  return found;
}

#if defined(ZELK_X86_SCANS)

// Measured on generated 1 GB downloads (zelkconv_bench, best of five, in turns with the
// scalar one through ZELK_BYTE_SCAN=scalar): the conversion takes 22 % less time on MEDLINE,
// 9 % on ABI-INFORM, 19 % on ERIC, 21 % on PSYCHINFO and 34 % on RIS.
const char* FindHighOrCtrlZSse2(const char* p, const char* end) {
  const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
  // A byte of 128 or more has its top bit set; a Ctrl-Z compares equal, which sets it too.
  auto marks = [&](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, ctrl_z));
  };
  // Blocks of 64 bytes, one test each; the block that holds a mark is searched byte by byte.
  while (end - p >= 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(marks(p), marks(p + 16)),
                                     _mm_or_si128(marks(p + 32), marks(p + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
    p += 64;
  }
  while (end - p >= 16) {
    if (_mm_movemask_epi8(marks(p)) != 0) break;
    p += 16;
  }
  return FindHighOrCtrlZScalar(p, end);
}

// Measured on generated 512 MB downloads (zelkconv_bench, median of nine, in turns with the
// same build held to the SSE2 level by ZELK_BYTE_SCAN=sse2): the conversion takes 2 % less
// time on RIS and MEDLINE, 1.5 % on ERIC, and the same within the noise on ABI-INFORM and
// PSYCHINFO. It reads every byte of a download once, so its cost per byte counts; under
// cachegrind it runs half the instructions of the SSE2 one.
__attribute__((target("avx2"))) inline __m256i MarksAvx2(const char* at, __m256i ctrl_z) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return _mm256_or_si256(bytes, _mm256_cmpeq_epi8(bytes, ctrl_z));
}

__attribute__((target("avx2"))) const char* FindHighOrCtrlZAvx2(const char* p, const char* end) {
  const __m256i ctrl_z = _mm256_set1_epi8(kCtrlZ);
  while (end - p >= 64) {
    const __m256i any = _mm256_or_si256(MarksAvx2(p, ctrl_z), MarksAvx2(p + 32, ctrl_z));
    if (_mm256_movemask_epi8(any) != 0) break;
    p += 64;
  }
  return FindHighOrCtrlZSse2(p, end);
}

// Measured as the one above: on a MEDLINE download with a UTF-8 character in every author
// and title line, the two scalar scans together cost 42 % more time, against 28 % on the
// same download in ASCII, where this one hardly runs.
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

std::size_t FindPatternSse2(const char* data, std::size_t from, std::size_t last,
                            const BytePattern3& pattern) {
  std::size_t found = std::string_view::npos;
  byte_scan_internal::ForEachPattern3Sse2(data, from, last, pattern, [&](std::size_t at) {
    found = at;
    return false;
  });
  return found;
}

#endif  // ZELK_X86_SCANS

constexpr ByteScans kScalarScans = {ScanLevel::kScalar, FindHighOrCtrlZScalar, FindHighScalar,
                                    FindPatternScalar};
#if defined(ZELK_X86_SCANS)
constexpr ByteScans kSse2Scans = {ScanLevel::kSse2, FindHighOrCtrlZSse2, FindHighSse2,
                                  FindPatternSse2};
constexpr ByteScans kAvx2Scans = {ScanLevel::kAvx2, FindHighOrCtrlZAvx2, FindHighSse2,
                                  FindPatternSse2};
#endif

ScanLevel HighestLevel() {
#if defined(ZELK_X86_SCANS)
  // Every x86-64 processor has SSE2; AVX2 is asked of the processor once.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? ScanLevel::kAvx2 : ScanLevel::kSse2;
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
    case ScanLevel::kSse2:
    case ScanLevel::kAvx2:
      return nullptr;
#endif
  }
  return nullptr;
}

void UseByteScans(ScanLevel level) {
  const ByteScans* scans = ByteScansAt(level);
  if (scans != nullptr) byte_scan_internal::active = scans;
}

void ChooseByteScans() {
  ScanLevel level = HighestLevel();
  if (const char* wanted = std::getenv("ZELK_BYTE_SCAN")) {
    for (ScanLevel lower : kScanLevels) {
      if (std::strcmp(wanted, ScanLevelName(lower)) == 0 &&
          static_cast<int>(lower) < static_cast<int>(level)) {
        level = lower;
      }
    }
  }
  byte_scan_internal::active = ByteScansAt(level);
}

namespace byte_scan_internal {

#if defined(ZELK_X86_SCANS)
constinit const ByteScans* active = &kSse2Scans;
#else
constinit const ByteScans* active = &kScalarScans;
#endif

}  // namespace byte_scan_internal

namespace {
// The environment is read once, before main.
const bool chosen_at_start = (ChooseByteScans(), true);
}  // namespace

}  // namespace zelk
