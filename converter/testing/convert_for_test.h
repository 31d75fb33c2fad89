#ifndef ZELK_CONVERTER_TESTING_CONVERT_FOR_TEST_H_
#define ZELK_CONVERTER_TESTING_CONVERT_FOR_TEST_H_

// Helpers for tests: convert a download given as lines and look at the ZEX as lines.

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "converter/conversion.h"
#include "converter/testing/convert_bytes.h"

namespace zelk::converter::testing {

using Lines = std::vector<std::string>;

// Words "w0000000" .. joined by single blanks (8 bytes each, stride 9).
inline std::string Words(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "w%07d", i);
    text += (text.empty() ? "" : " ") + std::string(word);
  }
  return text;
}

// `length` bytes of the words seed0, seed1, ... joined by single blanks (the last one cut).
inline std::string SeedWords(const char* seed, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; text.size() < length; ++i) {
    text += seed;
    text += std::to_string(i);
    text += ' ';
  }
  text.resize(length);
  return text;
}

// A case of a layout's rules: what it shows, the download's lines and the ZEX lines they give.
struct RulesCase {
  const char* what;
  Lines input;
  Lines zex;
};

// A case shows in test listings and failures by what it shows, not as raw bytes.
inline void PrintTo(const RulesCase& c, std::ostream* out) { *out << c.what; }

// The lines joined, each ended by CR LF.
inline std::string Dos(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The ZEX text split into lines; every line must end with CR LF (a "<no CR LF>" entry
// marks bytes after the last one).
inline Lines SplitZex(std::string_view zex) {
  Lines lines;
  std::size_t start = 0;
  while (start < zex.size()) {
    std::size_t end = zex.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back("<no CR LF>" + std::string(zex.substr(start)));
      break;
    }
    lines.emplace_back(zex.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

inline Lines ConvertToLines(std::string_view type, const std::string& input,
                            std::string_view subject = "", ConversionResult* result = nullptr) {
  return SplitZex(ConvertBytes(input, type, subject, result));
}

inline Lines Convert(std::string_view type, const Lines& input, std::string_view subject = "",
                     ConversionResult* result = nullptr) {
  return ConvertToLines(type, Dos(input), subject, result);
}

}  // namespace zelk::converter::testing

#endif  // ZELK_CONVERTER_TESTING_CONVERT_FOR_TEST_H_
