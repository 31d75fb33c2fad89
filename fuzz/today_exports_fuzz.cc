// libFuzzer target over the conversion of today's exports: RIS and ERIC's .nbib tag lines
// (beside ERIC's CD-ROM labels). The first byte picks the type (bit 0: RIS or ERIC), the
// subject (bit 1) and a read size (bits 2 to 6: 1 to 32 bytes), the rest is the download. On
// top of the checks of every conversion (fuzz/conversion_checks.h): RIS counts every line the
// download has, ERIC no more than that; a download of lines that gave no record says so, and
// never names the chosen type as the one the file looks like.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/conversion_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* type = (data[0] & 1) != 0 ? "RIS" : "ERIC";
  std::string_view subject = (data[0] & 2) != 0 ? "Subject of thirty characters.." : "";
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t piece = 1 + ((data[0] >> 2) & 31);
  const zelk::converter::ConversionResult result =
      zelk::fuzz::CheckConversion(type, subject, input, piece);

  // Without a layout the loop reads and counts every line and converts nothing.
  zelk::converter::ConversionResult lines{};
  zelk::converter::ConvertBytes(input, "", "", &lines);
  if (type == std::string_view("RIS") ? result.line_count != lines.line_count
                                      : result.line_count > lines.line_count) {
    zelk::fuzz::Fail("the line count is not the download's", "");
  }
  const auto no_records = zelk::converter::NoRecordsLines(type, result);
  if (zelk::converter::NoRecordsFound(result) != !no_records.empty()) {
    zelk::fuzz::Fail("no-records lines do not match the counts", "");
  }
  if (result.looks_like == std::string_view(type)) {
    zelk::fuzz::Fail("the guess names the chosen type", "");
  }
  return 0;
}
