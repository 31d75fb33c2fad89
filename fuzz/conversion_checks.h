#ifndef ZELK_FUZZ_CONVERSION_CHECKS_H_
#define ZELK_FUZZ_CONVERSION_CHECKS_H_

// The checks the conversion fuzz targets make on one download: the ZEX text begins and ends
// with a "**" line, every line holds at most 255 bytes before its CR LF, the separators match
// the records written, the download read in small pieces converts and counts the same, and a
// download without a CR converts as its CR LF form does. Returns the counts; a failed check
// aborts.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/conversion.h"
#include "converter/testing/convert_bytes.h"

namespace zelk::fuzz {

inline void Fail(const char* what, const std::string& zex) {
  std::fprintf(stderr, "conversion fuzz: %s (ZEX of %zu bytes)\n", what, zex.size());
  std::abort();
}

inline zelk::converter::ConversionResult CheckConversion(const char* type, std::string_view subject,
                                                         std::string_view input,
                                                         std::size_t piece) {
  zelk::converter::ConversionResult result{};
  std::string zex = zelk::converter::ConvertBytes(input, type, subject, &result);

  if (zex.size() < 4 || zex.compare(0, 4, "**\r\n") != 0) Fail("no first separator", zex);
  if (zex.compare(zex.size() - 4, 4, "**\r\n") != 0) Fail("no closing separator", zex);
  if (zex.size() >= 5 && zex[zex.size() - 5] != '\n') Fail("closing separator not a line", zex);
  std::size_t separators = 0;
  std::size_t start = 0;
  while (start < zex.size()) {
    std::size_t cr = zex.find('\r', start);
    if (cr == std::string::npos || cr + 1 >= zex.size() || zex[cr + 1] != '\n') {
      Fail("a line without CR LF", zex);
    }
    if (cr - start > 255) Fail("a line longer than 255 bytes", zex);
    if (zex.compare(start, cr - start, "**") == 0) ++separators;
    start = cr + 2;
  }
  if (separators != result.records_written + 1) Fail("separators do not match records", zex);
  if (result.line_count < 0) Fail("negative line count", zex);

  // The same download in reads of `piece` bytes: line ends, Ctrl-Z and long lines then fall
  // across buffer refills.
  zelk::converter::ConversionResult pieces_result{};
  std::string pieces_zex =
      zelk::converter::ConvertBytes(input, type, subject, &pieces_result, piece);
  if (pieces_zex != zex) Fail("small reads convert differently", zex);
  if (pieces_result.line_count != result.line_count ||
      pieces_result.records_written != result.records_written ||
      pieces_result.characters_changed != result.characters_changed) {
    Fail("small reads count differently", zex);
  }

  // A Unix download (an LF, no CR) has the lines of its CR LF form, so the same ZEX.
  if (input.find('\n') != std::string_view::npos && input.find('\r') == std::string_view::npos) {
    std::string dos;
    dos.reserve(input.size() * 2);
    for (char c : input) {
      if (c == '\n') dos += '\r';
      dos += c;
    }
    zelk::converter::ConversionResult dos_result{};
    if (zelk::converter::ConvertBytes(dos, type, subject, &dos_result, piece) != zex) {
      Fail("an LF download converts unlike its CR LF form", zex);
    }
    if (dos_result.line_count != result.line_count ||
        dos_result.characters_changed != result.characters_changed) {
      Fail("an LF download counts unlike its CR LF form", zex);
    }
  }
  return result;
}

}  // namespace zelk::fuzz

#endif  // ZELK_FUZZ_CONVERSION_CHECKS_H_
