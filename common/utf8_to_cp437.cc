/*
 * Turns UTF-8 into code page 437 bytes while checking that the input is well-formed. Feed copies
 * ASCII runs straight across and gathers longer sequences in members that outlive the call, so a
 * sequence may be split between pieces. Put passes each finished character to Cp437TextOf, which
 * answers from a shared cache and calls Compute on a miss. Output is written before the check is
 * complete, so it counts only if WellFormed() holds after the last Feed; Cp437FromUtf8 otherwise
 * returns its input unchanged.
 */
#include "common/utf8_to_cp437.h"

#include <utf8proc.h>

#include <array>
#include <cstring>

#include "common/byte_scan.h"
#include "platform/cp437.h"

namespace zelk {
namespace {

// `bytes` must hold at most kMaxBytes bytes, as the copy has no check of its own.
Cp437Text Text(std::string_view bytes, bool replaced) {
  Cp437Text t{};
  std::memcpy(t.bytes, bytes.data(), bytes.size());
  t.length = static_cast<std::uint8_t>(bytes.size());
  t.replaced = replaced;
  return t;
}

// Step 3: characters whose PC text is fixed by hand. Returns false for any other.
bool TableText(char32_t cp, std::string_view* text) {
  // clang-format off
  switch (cp) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2212:
      *text = "-"; return true;
    case 0x2014: case 0x2015:
      *text = "--"; return true;
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032:
      *text = "'"; return true;
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
      *text = "\""; return true;
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF:
      *text = ""; return true;
    case 0x00A9: *text = "(c)"; return true;
    case 0x00AE: *text = "(R)"; return true;
    case 0x223C: case 0x02DC: *text = "~"; return true;
    case 0x2022: *text = "*"; return true;
    case 0x00D7: *text = "x"; return true;
    case 0x2044: *text = "/"; return true;
    // Letters of names that have no decomposition.
    case 0x00F8: *text = "o"; return true;
    case 0x00D8: *text = "O"; return true;
    case 0x0142: *text = "l"; return true;
    case 0x0141: *text = "L"; return true;
    case 0x0111: *text = "d"; return true;
    case 0x0110: *text = "D"; return true;
    case 0x0131: *text = "i"; return true;
    case 0x00F0: *text = "d"; return true;
    case 0x00D0: *text = "D"; return true;
    case 0x00FE: *text = "th"; return true;
    case 0x00DE: *text = "Th"; return true;
    case 0x0153: *text = "oe"; return true;
    case 0x0152: *text = "OE"; return true;
    default: return false;
  }
  // clang-format on
}

// Step 4: the compatibility decomposition without its nonspacing marks, when every character
// left has a PC code.
bool DecomposedText(char32_t cp, Cp437Text* out) {
  utf8proc_int32_t parts[32];
  utf8proc_ssize_t n = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(cp), parts, 32,
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT), nullptr);
  // A result above 32 is the room needed, with `parts` holding only the beginning, so it cannot be
  // used.
  if (n <= 0 || n > 32) return false;
  std::uint8_t length = 0;
  for (utf8proc_ssize_t i = 0; i < n; ++i) {
    if (utf8proc_category(parts[i]) == UTF8PROC_CATEGORY_MN) continue;
    int code =
        parts[i] < 0x80 ? parts[i] : platform::Cp437HighCodeOf(static_cast<char32_t>(parts[i]));
    // Bytes may already be in `out` here, but its length is still unset; Compute drops it and goes
    // on to "?".
    if (code < 0 || length == Cp437Text::kMaxBytes) return false;
    out->bytes[length++] = static_cast<char>(code);
  }
  if (length == 0) return false;
  out->length = length;
  out->replaced = true;
  return true;
}

// Steps 2 to 5 for a character above ASCII.
Cp437Text Compute(char32_t cp) {
  int code = platform::Cp437HighCodeOf(cp);
  if (code >= 0) {
    char c = static_cast<char>(code);
    return Text(std::string_view(&c, 1), false);
  }
  // The table must come before the decomposition: U+02DC decomposes to a blank and a combining
  // tilde, which would give " " instead of "~".
  std::string_view fixed;
  if (TableText(cp, &fixed)) return Text(fixed, true);
  Cp437Text decomposed{};
  if (DecomposedText(cp, &decomposed)) return decomposed;
  return Text("?", true);
}

// The characters of one download are few and repeat: a small direct-mapped cache keeps the
// table look-ups and the decomposition off most characters.
struct CacheEntry {
  char32_t code_point = 0;  // 0: empty (ASCII never comes here)
  Cp437Text text{};
};
std::array<CacheEntry, 1024> cache;

}  // namespace

Cp437Text Cp437TextOf(char32_t code_point) {
  // ASCII must not reach the cache: U+0000 would match an empty entry and come back with length 0.
  if (code_point < 0x80) {
    Cp437Text t{};
    t.bytes[0] = static_cast<char>(code_point);
    t.length = 1;
    return t;
  }
  // The mask works only while the cache size is a power of two. U+00E9 and U+04E9 both land in
  // slot 0xE9 and displace each other.
  CacheEntry& entry = cache[code_point & (cache.size() - 1)];
  if (entry.code_point != code_point) {
    entry.text = Compute(code_point);
    entry.code_point = code_point;
  }
  return entry.text;
}

const char* FindHighByte(const char* begin, const char* end) {
  return ActiveByteScans().find_high(begin, end);
}

void Utf8ToCp437::Put(char32_t code_point) {
  if (size_ >= capacity_) return;
  Cp437Text t = Cp437TextOf(code_point);
  if (t.replaced) {
    ++replaced_;
    // Marks need their own limit, since characters replaced by nothing add marks without moving
    // size_. Offsets are stored in 16 bits, so capacity may be at most 65536 when marks are
    // wanted.
    if (marks_ != nullptr && mark_count_ < capacity_) {
      marks_[mark_count_++] = static_cast<std::uint16_t>(size_);
    }
  }
  // A text can be cut in the middle: "--" at offset 254 of 255 leaves one "-" and still counts as
  // replaced.
  std::size_t n = t.length < capacity_ - size_ ? t.length : capacity_ - size_;
  std::memcpy(out_ + size_, t.bytes, n);
  size_ += n;
}

void Utf8ToCp437::Feed(const char* data, std::size_t count) {
  if (broken_) return;
  const char* p = data;
  const char* end = data + count;
  while (p < end) {
    unsigned char b = static_cast<unsigned char>(*p);
    if (need_ > 0) {
      if (b < low_ || b > high_) {
        broken_ = true;
        return;
      }
      // Six bits per byte: C3 A9 starts with 3 and gives (3 << 6) | 0x29 = 0xE9.
      code_point_ = (code_point_ << 6) | (b & 0x3F);
      // The narrower range of leads such as E0 or F4 holds for the first continuation byte only.
      low_ = 0x80;
      high_ = 0xBF;
      ++p;
      if (--need_ == 0) Put(code_point_);
      continue;
    }
    if (b < 0x80) {
      // A run of ASCII is copied as it is.
      const char* run_end = FindHighByte(p, end);
      std::size_t run = static_cast<std::size_t>(run_end - p);
      if (size_ < capacity_) {
        std::size_t n = run < capacity_ - size_ ? run : capacity_ - size_;
        std::memcpy(out_ + size_, p, n);
        size_ += n;
      }
      // Moves past the whole run even when the output is full, so the check reaches the later
      // bytes.
      p = run_end;
      continue;
    }
    // A lead byte: the shortest forms only, no surrogates, nothing above U+10FFFF.
    Utf8Lead lead;
    if (!ReadUtf8Lead(b, lead)) {
      broken_ = true;
      return;
    }
    need_ = lead.need;
    low_ = lead.low;
    high_ = lead.high;
    code_point_ = lead.bits;
    ++p;
  }
}

std::string Cp437FromUtf8(std::string_view text, std::uint32_t* replaced) {
  if (replaced != nullptr) *replaced = 0;
  const char* end = text.data() + text.size();
  if (FindHighByte(text.data(), end) == end) return std::string(text);
  // Every character gives at most kMaxBytes bytes.
  std::string out(text.size() * Cp437Text::kMaxBytes, '\0');
  Utf8ToCp437 converter;
  converter.Start(out.data(), out.size());
  converter.Feed(text.data(), text.size());
  // *replaced stays 0 here, whatever the converter had counted before the bad byte.
  if (!converter.WellFormed()) return std::string(text);
  out.resize(converter.size());
  if (replaced != nullptr) *replaced = converter.replaced();
  return out;
}

}  // namespace zelk
