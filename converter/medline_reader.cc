#include "converter/medline_reader.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/text_ops.h"

namespace zelk::converter {
namespace {

bool BeginsWithTwoBlanks(std::string_view line) {
  return line.size() >= 2 && line[0] == ' ' && line[1] == ' ';
}

// CarryText, one blank and the text; a carried single byte is dropped.
Str255 AfterCarry(const PendingRecord& record, std::string_view text) {
  Str255 joined;
  if (record.CarryText.size() > 1) {
    joined = record.CarryText;
    joined += " ";
  }
  joined += text;
  return joined;
}

// Which of the four tags occur in a line. Each is two letters, two blanks and a hyphen, so
// one pass over the line's hyphens finds them all.
struct TagsFound {
  bool au = false, ti = false, mh = false, so = false;
};

// Bit i set when data[at + i] is a hyphen with two blanks before it (i from 0 to 15).
// A hyphen after two blanks is rare, so nearly every block of sixteen passes with one test.
inline unsigned TagEndMask(const char* data, std::size_t at) {
#if defined(__SSE2__)
  const char* p = data + at;
  __m128i hyphen =
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('-'));
  __m128i blank1 =
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1)), _mm_set1_epi8(' '));
  __m128i blank2 =
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 2)), _mm_set1_epi8(' '));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_and_si128(hyphen, _mm_and_si128(blank1, blank2))));
#else
  unsigned mask = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    const char* p = data + at + i;
    if (p[0] == '-' && p[-1] == ' ' && p[-2] == ' ') mask |= 1u << i;
  }
  return mask;
#endif
}

inline void NoteTagEndingAt(TagsFound& found, const char* data, std::size_t hyphen) {
  char a = data[hyphen - 4];
  char b = data[hyphen - 3];
  found.au |= a == 'A' && b == 'U';
  found.ti |= a == 'T' && b == 'I';
  found.mh |= a == 'M' && b == 'H';
  found.so |= a == 'S' && b == 'O';
}

inline void ScanBlock(TagsFound& found, const char* data, std::size_t at) {
  for (unsigned mask = TagEndMask(data, at); mask != 0; mask &= mask - 1) {
    NoteTagEndingAt(found, data, at + static_cast<std::size_t>(__builtin_ctz(mask)));
  }
}

TagsFound FindTags(std::string_view line) {
  TagsFound found;
  const char* data = line.data();
  const std::size_t size = line.size();
  // The hyphen of a tag stands at index 4 or later.
  if (size >= 20) {
    std::size_t at = 4;
    for (; at + 16 <= size; at += 16) ScanBlock(found, data, at);
    if (at < size) ScanBlock(found, data, size - 16);  // overlaps the last block
    return found;
  }
  for (std::size_t at = 4; at < size; ++at) {
    if (data[at] == '-' && data[at - 1] == ' ' && data[at - 2] == ' ') {
      NoteTagEndingAt(found, data, at);
    }
  }
  return found;
}

}  // namespace

void ReadMedlineLine(PendingRecord& record, std::string_view line) {
  const std::size_t received_length = line.size();
  // A title continuation follows the title line (or the first continuation) directly;
  // a continuation of any other field must not be taken for title text.
  const bool after_title = record.PreviousLineWasTitle;
  const bool after_title2 = record.PreviousLineWasTitle2;
  record.PreviousLineWasTitle = false;
  record.PreviousLineWasTitle2 = false;

  TagsFound tags = FindTags(line);
  if (tags.au) {
    AddAuthorText(record, From(line, 7), "; ", received_length, false);
    return;
  }
  if (tags.ti) {
    line = From(line, 7);
    tags = FindTags(line);  // the later tests look at the shortened line
    WrapText(line, 70, record.T1, record.CarryText);
    record.TitleSeen = true;
    record.PreviousLineWasTitle = true;
  }
  if (BeginsWithTwoBlanks(line)) {
    if (record.TitleSeen && !record.TitleLine2Taken && after_title) {
      Str255 text = AfterCarry(record, From(line, 7));
      record.TitleLine2Taken = true;
      WrapText(text, 70, record.T2, record.CarryText);
      record.PreviousLineWasTitle2 = true;
      return;
    }
    if (record.TitleLine2Taken && !record.TitleLine3Taken && after_title2) {
      record.T3 = AfterCarry(record, From(line, 7));
      record.TitleLine3Taken = true;
      record.CarryText.clear();
      return;
    }
  }
  if (tags.mh) {
    long room_test = static_cast<long>(received_length) - 7 + static_cast<long>(record.DE.size());
    if (room_test < 60) {
      // Each heading becomes one word.
      std::size_t first = record.DE.size() + 1;
      record.DE += " ";
      record.DE += From(line, 7);
      for (std::size_t i = first; i < record.DE.size(); ++i) {
        if (record.DE[i] == ' ') record.DE[i] = '-';
      }
    }
    return;
  }
  if (tags.so) SetSource(record, From(line, 7));
}

}  // namespace zelk::converter
