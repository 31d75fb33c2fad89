#ifndef ZELK_CONVERTER_TEXT_OPS_H_
#define ZELK_CONVERTER_TEXT_OPS_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "common/short_string.h"

namespace zelk::converter {

// The text operations with which the readers fill the pending record. A blank is code 32
// only. Results are cut at 255 bytes.

// Splits `text` into `line` (at most `width` bytes, broken at a blank where possible) and
// `rest` (what follows, its leading blanks skipped):
//   - a text of at most `width` bytes is the line whole, the rest is empty;
//   - otherwise the line ends with the word that reaches position `width` when that word
//     ends there (a blank right after it), else before that word; a word longer than the
//     width with no blank before it is cut hard after `width` bytes;
//   - a line cut from a longer text never ends in a blank; a text that begins with blanks
//     followed by a word running past the width gives an empty line.
// `line` and `rest` may be the object `text` views.
void WrapText(std::string_view text, std::size_t width, Str255& line, Str255& rest);

// Where WrapText splits `text`: returns the length of the line and sets `rest_start` to the
// index where the rest begins (text.size() when the rest is empty).
std::size_t WrapPoint(std::string_view text, std::size_t width, std::size_t& rest_start);

// A label of a download line, such as "AU:" or "Title:   ". It holds a colon, by which
// FindLabels finds it.
struct Label {
  constexpr Label(std::string_view label) : text(label), colon(label.find(':')) {}  // NOLINT
  std::string_view text;
  std::size_t colon;  // index of its first colon
};

// Which labels of a list occur in a line: Has(k) is true when the k-th label of the list
// occurs anywhere in the line.
class LabelsFound {
 public:
  bool Has(std::size_t k) const { return (bits_ >> k & 1u) != 0; }
  void Set(std::size_t k) { bits_ |= 1u << k; }

 private:
  unsigned bits_ = 0;
};

// Looks for every label of `labels` (at most 32) in `line` in one pass over its colons.
LabelsFound FindLabels(std::string_view line, const Label* labels, std::size_t count);
template <std::size_t K>
LabelsFound FindLabels(std::string_view line, const std::array<Label, K>& labels) {
  static_assert(K <= 32, "at most 32 labels");
  return FindLabels(line, labels.data(), K);
}

// Replaces the leftmost occurrence of `pattern` (not empty) by `replacement` and searches
// again from the start, while the pattern occurs; the text is cut at 255 after each step.
// With "  " and " " every run of blanks becomes one blank. A replacement that holds the
// pattern is applied in one pass from left to right.
void ReplaceAll(Str255& text, std::string_view pattern, std::string_view replacement);

// Appends `text` to `out` (cut at 255) with every run of blanks shortened to one blank, as
// ReplaceAll with "  " and " " would leave it.
void AppendBlankRunsShortened(Str255& out, std::string_view text);

// Lower-cases A to Z, then capitalises each a to z that is the first letter after the start
// or after a blank (digits and punctuation in between do not matter). Bytes above 7F stay.
void TitleCase(Str255& text);

// The text without its leading bytes of codes 0 to 32.
std::string_view TrimLeft(std::string_view text);

// Every `from` byte becomes `to`.
void ReplaceByte(Str255& text, char from, char to);

// Every `byte` is removed.
void RemoveByte(Str255& text, char byte);

// The text from 1-based position `first` to its end (empty when shorter).
inline std::string_view From(std::string_view text, std::size_t first) {
  return first <= text.size() ? text.substr(first - 1) : std::string_view();
}

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_TEXT_OPS_H_
