/*
 * Makes text harmless to display by writing control bytes as visible backslash escapes, while
 * printable ASCII and well-formed UTF-8 pass through. TextForDescriptor applies this only when the
 * descriptor is a terminal; files and pipes get the bytes unchanged.
 */
#include "common/terminal_text.h"

#include <unistd.h>

#include <cstdint>

#include "common/utf8_to_cp437.h"

namespace zelk {
namespace {

// Always three digits, so a digit that follows in the text cannot be taken for part of the escape:
// 9B gives \233.
void AppendOctal(std::string& out, unsigned char byte) {
  out.push_back('\\');
  out.push_back(static_cast<char>('0' + ((byte >> 6) & 7)));
  out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
  out.push_back(static_cast<char>('0' + (byte & 7)));
}

void AppendControl(std::string& out, unsigned char byte) {
  const char* named = nullptr;
  switch (byte) {
    case '\a':
      named = "\\a";
      break;
    case '\b':
      named = "\\b";
      break;
    case '\t':
      named = "\\t";
      break;
    case '\n':
      named = "\\n";
      break;
    case '\v':
      named = "\\v";
      break;
    case '\f':
      named = "\\f";
      break;
    case '\r':
      named = "\\r";
      break;
    case 0x1B:
      named = "\\e";
      break;
    default:
      break;
  }
  if (named != nullptr) {
    out += named;
  } else {
    AppendOctal(out, byte);
  }
}

// The length of the well-formed UTF-8 sequence at the start of `rest`, or 0 when it does not
// start one.
std::size_t Utf8SequenceLength(std::string_view rest) {
  Utf8Lead lead;
  // Reads the first byte unchecked, so `rest` must not be empty; the loop in EscapeControls
  // ensures that.
  if (!ReadUtf8Lead(static_cast<unsigned char>(rest[0]), lead)) return 0;
  const auto length = static_cast<std::size_t>(lead.need) + 1;
  if (rest.size() < length) return 0;
  const auto second = static_cast<unsigned char>(rest[1]);
  // The lead byte sets the range of the second byte, which rules out overlong forms such as E0 80
  // 80; later bytes need only be 80 to BF.
  if (second < lead.low || second > lead.high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    const auto next = static_cast<unsigned char>(rest[i]);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Unsigned, because where char is signed a byte above 7F would be negative and pass for a
    // control below 20.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      AppendControl(out, byte);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    // C2 80 to C2 9F are the C1 controls (CSI, OSC, ...), which terminals obey as ESC forms.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length == 0 || c1) {
      // A malformed byte is escaped alone and scanning resumes right after it: C3 41 gives \303A.
      // A C1 control is escaped whole: C2 9B gives \302\233.
      const std::size_t count = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < count; ++k)
        AppendOctal(out, static_cast<unsigned char>(text[i + k]));
      i += count;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string TextForDescriptor(std::string_view text, int fd) {
  // isatty gives 0 on an error too, so an invalid descriptor gets the text unchanged.
  if (::isatty(fd) == 1) return EscapeControls(text);
  return std::string(text);
}

}  // namespace zelk
