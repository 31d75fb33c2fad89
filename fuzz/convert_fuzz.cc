// libFuzzer target over the whole conversion. The first byte picks the layout (ABI-INFORM,
// ERIC, PSYCHINFO, MEDLINE), the subject and a read size, the rest is the download. Checks
// that the ZEX text begins and ends with a "**" line, that every line holds at most 255
// bytes before its CR LF, that the download read in small pieces converts the same (LF and
// UTF-8 downloads included: line ends, byte-order marks and UTF-8 sequences then fall across
// reads), and that a download without a CR converts as its CR LF form does.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/conversion.h"
#include "converter/testing/convert_bytes.h"

namespace {

void Fail(const char* what, const std::string& zex) {
  std::fprintf(stderr, "convert_fuzz: %s (ZEX of %zu bytes)\n", what, zex.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kTypes[] = {"ABI-INFORM", "ERIC", "PSYCHINFO", "MEDLINE"};
  const char* type = kTypes[data[0] % 4];
  // Every other run with the longest subject, so SU lines are in play.
  std::string_view subject = (data[0] & 4) != 0 ? "Subject of thirty characters.." : "";
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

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

  // The same download in reads of 1 to 32 bytes: line ends, Ctrl-Z and long lines then fall
  // across buffer refills.
  std::size_t piece = 1 + (data[0] >> 3);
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
  return 0;
}
