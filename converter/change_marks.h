#ifndef ZELK_CONVERTER_CHANGE_MARKS_H_
#define ZELK_CONVERTER_CHANGE_MARKS_H_

// Which bytes of the pending record's texts begin a character that the line reader replaced
// to fit the PC set, so that the writer counts the replaced characters it writes and no
// others. A text of the record holds at most 255 bytes: one bit a byte.

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/zex_format.h"

namespace zelk {
class LineReader;
}

namespace zelk::converter {

// One bit for each of 256 bytes, in four words; every operation is inline and loops over the
// four words only (the marks are moved along with their texts for every line that holds a
// replaced character, so they must cost little).
class ChangeMarks {
 public:
  static constexpr std::size_t kBits = 256;
  constexpr std::size_t size() const { return kBits; }
  bool test(std::size_t i) const { return (words_[i / 64] >> (i % 64) & 1) != 0; }
  void set(std::size_t i) { words_[i / 64] |= std::uint64_t{1} << (i % 64); }
  void reset() { words_ = {}; }
  bool any() const { return (words_[0] | words_[1] | words_[2] | words_[3]) != 0; }
  bool none() const { return !any(); }
  // Gives the index of every set bit to `visit`, in order. Marks are few: this is cheaper
  // than shifting all four words.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (std::size_t k = 0; k < 4; ++k) {
      for (std::uint64_t w = words_[k]; w != 0; w &= w - 1) {
        visit(k * 64 + static_cast<std::size_t>(__builtin_ctzll(w)));
      }
    }
  }
  std::size_t count() const {
    std::size_t n = 0;
    ForEach([&n](std::size_t) { ++n; });
    return n;
  }
  // The set bits from `first` to first + n - 1.
  std::size_t CountFrom(std::size_t first, std::size_t n) const {
    std::size_t found = 0;
    ForEach([&](std::size_t i) { found += i >= first && i - first < n ? 1 : 0; });
    return found;
  }
  ChangeMarks& operator|=(const ChangeMarks& other) {
    for (std::size_t k = 0; k < 4; ++k) words_[k] |= other.words_[k];
    return *this;
  }
  // Bit i becomes bit i + n; bits past the end are dropped.
  ChangeMarks operator<<(std::size_t n) const {
    ChangeMarks out;
    if (n >= kBits) return out;
    const std::size_t words = n / 64, bits = n % 64;
    for (std::size_t k = 4; k-- > words;) {
      std::uint64_t w = words_[k - words] << bits;
      if (bits != 0 && k > words) w |= words_[k - words - 1] >> (64 - bits);
      out.words_[k] = w;
    }
    return out;
  }
  // Bit i + n becomes bit i.
  ChangeMarks operator>>(std::size_t n) const {
    ChangeMarks out;
    if (n >= kBits) return out;
    const std::size_t words = n / 64, bits = n % 64;
    for (std::size_t k = 0; k + words < 4; ++k) {
      std::uint64_t w = words_[k + words] >> bits;
      if (bits != 0 && k + words + 1 < 4) w |= words_[k + words + 1] << (64 - bits);
      out.words_[k] = w;
    }
    return out;
  }
  ChangeMarks& operator>>=(std::size_t n) { return *this = *this >> n; }
  friend ChangeMarks operator|(ChangeMarks a, const ChangeMarks& b) { return a |= b; }
  // Keeps bits 0 .. n-1 only.
  void KeepBefore(std::size_t n) {
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t first = k * 64;
      if (n <= first) {
        words_[k] = 0;
      } else if (n - first < 64) {
        words_[k] &= (std::uint64_t{1} << (n - first)) - 1;
      }
    }
  }
  friend bool operator==(const ChangeMarks&, const ChangeMarks&) = default;

 private:
  std::array<std::uint64_t, 4> words_{};
};

// The marks of bytes 0 .. n-1 only.
inline ChangeMarks MarksBefore(ChangeMarks marks, std::size_t n) {
  marks.KeepBefore(n);
  return marks;
}

// The marks of every text of the pending record: its sixteen fields (SU, the subject, holds
// none: it is typed, not read) and its carried text.
struct RecordMarks {
  static constexpr std::size_t kCarry = zex::kFieldCount;

  // The reader whose lines the readers hand to the record (none: no marks are made).
  const LineReader* reader = nullptr;
  std::array<ChangeMarks, zex::kFieldCount + 1> texts{};
  // Bit i set when texts[i] may hold a mark; texts without it hold none and are never looked
  // at, so that a record of plain text costs a test or two.
  std::uint32_t marked = 0;
  bool any = false;  // marked != 0

  static constexpr std::uint32_t Bit(std::size_t i) { return std::uint32_t{1} << i; }
  static constexpr std::uint32_t kNotesBits = 0x3F << zex::kN1;
  bool Has(std::uint32_t bits) const { return (marked & bits) != 0; }

  ChangeMarks& operator[](std::size_t i) { return texts[i]; }
  const ChangeMarks& operator[](std::size_t i) const { return texts[i]; }
  void Set(std::size_t i, const ChangeMarks& marks) {
    if (marks.none()) {
      if (!Has(Bit(i))) return;
      texts[i].reset();
      marked &= ~Bit(i);
    } else {
      texts[i] = marks;
      marked |= Bit(i);
    }
    any = marked != 0;
  }
  void Clear() {
    for (std::uint32_t bits = marked; bits != 0; bits &= bits - 1) {
      texts[static_cast<std::size_t>(__builtin_ctz(bits))].reset();
    }
    marked = 0;
    any = false;
  }
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CHANGE_MARKS_H_
