#ifndef ZELK_CONVERTER_CHANGE_MARKS_H_
#define ZELK_CONVERTER_CHANGE_MARKS_H_

// Which bytes of the pending record's texts begin a character that the line reader replaced
// to fit the PC set, so that the writer counts the replaced characters it writes and no
// others. A text of the record holds at most 255 bytes: one bit a byte.

#include <array>
#include <bitset>
#include <cstddef>

#include "common/zex_format.h"

namespace zelk {
class LineReader;
}

namespace zelk::converter {

using ChangeMarks = std::bitset<256>;

// The marks of bytes 0 .. n-1 only.
inline ChangeMarks MarksBefore(const ChangeMarks& marks, std::size_t n) {
  return n >= 256 ? marks : marks & (~ChangeMarks() >> (256 - n));
}

// The marks of every text of the pending record: its sixteen fields (SU, the subject, holds
// none: it is typed, not read) and its carried text.
struct RecordMarks {
  static constexpr std::size_t kCarry = zex::kFieldCount;

  // The reader whose lines the readers hand to the record (none: no marks are made).
  const LineReader* reader = nullptr;
  std::array<ChangeMarks, zex::kFieldCount + 1> texts{};
  bool any = false;  // some text holds a mark (else none is looked at)

  ChangeMarks& operator[](std::size_t i) { return texts[i]; }
  const ChangeMarks& operator[](std::size_t i) const { return texts[i]; }
  void Set(std::size_t i, const ChangeMarks& marks) {
    texts[i] = marks;
    any = any || marks.any();
  }
  void Clear() {
    if (!any) return;
    texts.fill(ChangeMarks());
    any = false;
  }
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CHANGE_MARKS_H_
