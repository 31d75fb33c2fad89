// libFuzzer target over the whole conversion. The first byte picks the layout (ABI-INFORM,
// ERIC, PSYCHINFO, MEDLINE), the subject and a read size, the rest is the download. Checks
// that the ZEX text begins and ends with a "**" line, that every line holds at most 255
// bytes before its CR LF, that the download read in small pieces converts the same (LF and
// UTF-8 downloads included: line ends, byte-order marks and UTF-8 sequences then fall across
// reads), and that a download without a CR converts as its CR LF form does.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/conversion_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kTypes[] = {"ABI-INFORM", "ERIC", "PSYCHINFO", "MEDLINE"};
  const char* type = kTypes[data[0] % 4];
  // Every other run with the longest subject, so SU lines are in play.
  std::string_view subject = (data[0] & 4) != 0 ? "Subject of thirty characters.." : "";
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  // Reads of 1 to 32 bytes.
  zelk::fuzz::CheckConversion(type, subject, input, 1 + (data[0] >> 3));
  return 0;
}
