#include "converter/text_ops.h"

#include <cstring>

namespace zelk::converter {

void WrapText(std::string_view text, std::size_t width, Str255& line, Str255& rest) {
  const std::size_t n = text.size();
  // Fresh copies first: `text` may view `line` or `rest`.
  if (n <= width) {
    Str255 whole(text);
    line = whole;
    rest.clear();
    return;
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
  std::size_t rest_start = p;  // 0-based index of the first byte after the line
  while (rest_start < n && text[rest_start] == ' ') ++rest_start;
  Str255 new_rest(text.substr(rest_start));
  Str255 new_line(text.substr(0, p));
  line = new_line;
  rest = new_rest;
}

void ReplaceAll(Str255& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return;
  // A replacement that holds the pattern would be found again for ever; such a call gets one
  // pass from left to right instead.
  const bool holds_pattern = replacement.find(pattern) != std::string_view::npos;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.view().find(pattern, from);
    if (at == std::string_view::npos) return;
    const std::size_t tail = text.size() - at - pattern.size();
    if (replacement.size() <= pattern.size()) {
      // The text does not grow: replace in place.
      char* bytes = text.data();
      std::memmove(bytes + at + replacement.size(), bytes + at + pattern.size(), tail);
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

void TitleCase(Str255& text) {
  bool word_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (word_start && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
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
