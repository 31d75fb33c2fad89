#include "converter/text_ops.h"

#include <cstdint>
#include <cstring>

#include "common/byte_scan.h"
#include "common/cp437_case.h"

namespace zelk::converter {

std::size_t WrapPoint(std::string_view text, std::size_t width, std::size_t& rest_start) {
  const std::size_t n = text.size();
  if (n <= width) {
    rest_start = n;
    return n;
  }
  // Positions are 1-based; at(p) is the byte at position p.
  auto at = [&](std::size_t p) { return text[p - 1]; };
  std::size_t p = width;
  while (p < n && at(p) != ' ') ++p;
  while (p > 0 && at(p) == ' ') --p;
  if (p > width) {
    while (p > 0 && at(p) != ' ') --p;
    if (p == 0) {
      p = width;
    } else {
      while (p > 0 && at(p) == ' ') --p;
    }
  }
  rest_start = p;  // 0-based index of the first byte after the line
  while (rest_start < n && text[rest_start] == ' ') ++rest_start;
  return p;
}

void WrapText(std::string_view text, std::size_t width, Str255& line, Str255& rest) {
  std::size_t rest_start = 0;
  const std::size_t line_length = WrapPoint(text, width, rest_start);
  // `text` may view `line` or `rest`: the object it lies in is written last, and each write
  // moves bytes within that object at most towards its front.
  const auto address = reinterpret_cast<std::uintptr_t>(text.data());
  const auto line_begin = reinterpret_cast<std::uintptr_t>(line.data());
  const bool in_line = address >= line_begin && address < line_begin + Str255::kCapacity;
  if (in_line) {
    rest = text.substr(rest_start);
    line = text.substr(0, line_length);
  } else {
    line = text.substr(0, line_length);
    rest = text.substr(rest_start);
  }
}

namespace {

void NoteLabelsAtColon(LabelsFound& found, std::string_view line, std::size_t at,
                       const Label* labels, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const Label& label = labels[k];
    if (at < label.colon || at - label.colon + label.text.size() > line.size()) continue;
    const char* start = line.data() + at - label.colon;
    // Most colons begin no label: the first byte rules them out before the whole compare.
    if (start[0] == label.text[0] &&
        std::memcmp(start, label.text.data(), label.text.size()) == 0) {
      found.Set(k);
    }
  }
}

}  // namespace

LabelsFound FindLabels(std::string_view line, const Label* labels, std::size_t count) {
  LabelsFound found;
  if (line.empty()) return found;
  // Every occurrence of a label has the label's first colon at a colon of the line.
  static constexpr BytePattern3 kColon = {{0, 0, 0}, {':', ':', ':'}};
  ForEachPattern3(line.data(), 0, line.size() - 1, kColon, [&](std::size_t at) {
    NoteLabelsAtColon(found, line, at, labels, count);
    return true;
  });
  return found;
}

namespace {

// The index of the first occurrence of `pattern` (not empty) in `text` at or after `from`,
// or npos.
std::size_t FindFrom(std::string_view text, std::string_view pattern, std::size_t from) {
  if (pattern.size() > text.size()) return std::string_view::npos;
  const std::size_t last = text.size() - pattern.size();  // the last index it can begin at
  if (from > last) return std::string_view::npos;
  // A candidate has the pattern's first byte, its first byte that is not a blank and its last
  // byte where they belong; it is rare in the short texts of a download.
  std::size_t middle = 0;
  while (middle + 1 < pattern.size() && pattern[middle] == ' ') ++middle;
  const BytePattern3 probe = {{0, middle, pattern.size() - 1},
                              {pattern[0], pattern[middle], pattern[pattern.size() - 1]}};
  const char* data = text.data();
  // The candidates are compared byte by byte, without a call: a call in the scan's loop would
  // make the compiler keep the scan's vectors in memory instead of registers.
  std::size_t found = std::string_view::npos;
  ForEachPattern3(data, from, last, probe, [&](std::size_t at) {
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      if (data[at + k] != pattern[k]) return true;
    }
    found = at;
    return false;
  });
  return found;
}

}  // namespace

void ReplaceAll(Str255& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return;
  if (pattern.size() == 1 && replacement.size() == 1) {
    ReplaceByte(text, pattern[0], replacement[0]);  // one pass gives the same text
    return;
  }
  // A replacement that holds the pattern would be found again for ever; such a call gets one
  // pass from left to right instead.
  const bool holds_pattern = replacement.find(pattern) != std::string_view::npos;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = FindFrom(text.view(), pattern, from);
    if (at == std::string_view::npos) return;
    const std::size_t tail = text.size() - at - pattern.size();
    if (replacement.size() <= pattern.size()) {
      // The text does not grow: replace in place.
      char* bytes = text.data();
      if (replacement.size() != pattern.size()) {
        std::memmove(bytes + at + replacement.size(), bytes + at + pattern.size(), tail);
      }
      if (!replacement.empty()) std::memcpy(bytes + at, replacement.data(), replacement.size());
      text.truncate(at + replacement.size() + tail);
    } else {
      Str255 replaced(text.view().substr(0, at));
      replaced += replacement;
      replaced += text.view().substr(at + pattern.size());
      text = replaced;
    }
    // The text before `at` held no occurrence; one may now begin just before the
    // replacement, where the pattern can reach into it.
    from = at + 1 > pattern.size() ? at + 1 - pattern.size() : 0;
    if (holds_pattern) from = at + replacement.size();
  }
}

void AppendBlankRunsShortened(Str255& out, std::string_view text) {
  std::size_t i = 0;
  for (;;) {
    const std::size_t run = FindFrom(text, "  ", i);
    if (run == std::string_view::npos) {
      out += text.substr(i);
      return;
    }
    out += text.substr(i, run + 1 - i);  // up to and including the run's first blank
    i = run + 2;
    while (i < text.size() && text[i] == ' ') ++i;
  }
}

void TitleCase(Str255& text) {
  bool word_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = static_cast<char>(LowerAscii(text[i]));
    if (word_start && c >= 'a' && c <= 'z') {
      c = static_cast<char>(UpperAscii(c));
      word_start = false;
    } else if (!word_start && c == ' ') {
      word_start = true;
    }
    text[i] = c;
  }
}

std::string_view TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  return text.substr(i);
}

void ReplaceByte(Str255& text, char from, char to) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == from) text[i] = to;
  }
}

void RemoveByte(Str255& text, char byte) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != byte) text[kept++] = text[i];
  }
  text.truncate(kept);
}

}  // namespace zelk::converter
