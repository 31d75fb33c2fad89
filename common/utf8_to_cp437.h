#ifndef ZELK_COMMON_UTF8_TO_CP437_H_
#define ZELK_COMMON_UTF8_TO_CP437_H_

// UTF-8 text put into the PC character set (code page 437).
//
// A text is taken as UTF-8 only when it holds a byte of 128 or more and is well-formed UTF-8
// as a whole (RFC 3629: shortest forms only, no surrogates D800-DFFF, nothing above
// U+10FFFF, no sequence left open at its end); any other text is PC text and stays as it is.
// Each character of a UTF-8 text becomes, in this order:
//   1. itself, when it is ASCII;
//   2. its code, when code page 437 holds it among codes 128 to 255 (U+00A0 is 255);
//   3. the text of a short table: dashes and minus to "-", long dashes to "--", single
//      quotes and prime to "'", double quotes and double prime to '"', zero-width
//      characters to nothing, (c), (R), ~, *, x, /, and the name letters without a
//      decomposition (o/O for the slashed o, l/L, d/D, i, th/Th, oe/OE);
//   4. its compatibility decomposition (NFKD, from libutf8proc) without the nonspacing marks
//      (category Mn), when that is not empty and every character of it is ASCII or in code
//      page 437's upper half;
//   5. "?".
// A character of steps 3 to 5 counts as replaced.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelk {

// The PC text of one code point (not a surrogate, at most U+10FFFF).
struct Cp437Text {
  static constexpr std::size_t kMaxBytes = 18;  // the longest decomposition kept
  char bytes[kMaxBytes];
  std::uint8_t length;
  bool replaced;  // made by steps 3 to 5
};
Cp437Text Cp437TextOf(char32_t code_point);

// True when a byte of 128 or more lies in [begin, end); gives the first such byte, or end.
const char* FindHighByte(const char* begin, const char* end);

// The lead byte of a well-formed UTF-8 sequence (RFC 3629: the shortest forms only, no
// surrogates, nothing above U+10FFFF): the continuation bytes it wants, the range allowed for
// the first of them (every later one is 80 to BF) and the code point bits it carries. False
// for a byte that cannot begin a sequence of two or more bytes (ASCII included).
struct Utf8Lead {
  int need = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t bits = 0;
};
inline bool ReadUtf8Lead(unsigned char b, Utf8Lead& lead) {
  lead = Utf8Lead();
  if (b >= 0xC2 && b <= 0xDF) {
    lead.need = 1;
    lead.bits = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    lead.need = 2;
    lead.bits = b & 0x0F;
    if (b == 0xE0) lead.low = 0xA0;
    if (b == 0xED) lead.high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    lead.need = 3;
    lead.bits = b & 0x07;
    if (b == 0xF0) lead.low = 0x90;
    if (b == 0xF4) lead.high = 0x8F;
  } else {
    return false;
  }
  return true;
}

// Converts one text that arrives in pieces (a line read through a buffer) while checking it:
// Start, then Feed every piece in order, then ask WellFormed(). The converted text is kept up
// to `capacity` bytes (later characters are dropped: the cut applies to the converted text);
// the check runs over every byte fed.
class Utf8ToCp437 {
 public:
  // Starts a text; the converted bytes go to out[0 .. capacity). With `marks` (room for
  // `capacity` entries), the offset in `out` at which the text of each replaced character
  // begins is put there, in order (a character replaced by nothing gets the offset of what
  // follows it); marks past that room are not kept.
  void Start(char* out, std::size_t capacity, std::uint16_t* marks = nullptr) {
    out_ = out;
    capacity_ = capacity;
    marks_ = marks;
    mark_count_ = 0;
    size_ = 0;
    replaced_ = 0;
    need_ = 0;
    broken_ = false;
  }
  void Feed(const char* data, std::size_t count);
  // True when every byte fed so far is well-formed UTF-8 and no sequence is left open.
  bool WellFormed() const { return !broken_ && need_ == 0; }
  // Bytes of converted text kept in `out`.
  std::size_t size() const { return size_; }
  // Characters of steps 3 to 5 that begin within the kept text.
  std::uint32_t replaced() const { return replaced_; }
  // Entries put into `marks`.
  std::size_t mark_count() const { return mark_count_; }

 private:
  void Put(char32_t code_point);

  char* out_ = nullptr;
  std::size_t capacity_ = 0;
  std::uint16_t* marks_ = nullptr;
  std::size_t mark_count_ = 0;
  std::size_t size_ = 0;
  std::uint32_t replaced_ = 0;
  int need_ = 0;           // continuation bytes still wanted by the open sequence
  unsigned char low_ = 0;  // the range allowed for the next continuation byte
  unsigned char high_ = 0;
  char32_t code_point_ = 0;
  bool broken_ = false;
};

// The label of the line, in zelkconv's final report and zelkload's completion screen and
// batch report, that counts the characters replaced to fit the PC set in the text written
// (zelkload: stored); the line is shown only for a count above 0. Its 34 columns put the
// number where the final report's other numbers start.
inline constexpr std::string_view kCharactersChangedLabel = "Characters changed to fit PC set: ";

// A whole text (a file name) as the screens show it: converted when it is UTF-8 by the rule
// above, else unchanged. *replaced, when given, receives the count of replaced characters.
std::string Cp437FromUtf8(std::string_view text, std::uint32_t* replaced = nullptr);

}  // namespace zelk

#endif  // ZELK_COMMON_UTF8_TO_CP437_H_
