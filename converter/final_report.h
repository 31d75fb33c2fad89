#ifndef ZELK_CONVERTER_FINAL_REPORT_H_
#define ZELK_CONVERTER_FINAL_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/conversion.h"
#include "converter/front_end_state.h"

namespace zelk::converter {

// The maker's notice of the quit line and the report banner.
inline constexpr std::string_view kMakerNotice = "Quorvel Software";

// The line written when the user quits from the menu: "ZELKCONV 2.0", blanks, and the
// maker's notice from column 34.
std::string QuitLine();

struct FinalReportFacts {
  std::string_view input_type;
  std::int32_t line_count;
  std::string_view subject;  // empty: "None."
  std::string_view input_file_name;
  std::string_view output_file_name;
  std::uint32_t records_written;
  std::uint64_t characters_changed = 0;  // UTF-8 characters replaced to fit the PC set
  std::string_view looks_like = {};      // the type the download looks like, when no record
};

// The lines of the final report, without line ends: 19, and one more after the records line
// when characters were changed; below these counts, for a download of at least one line that
// gave no record, NoRecordsLines (converter/conversion.h). File names are shown as given (never
// upper-cased); a UTF-8 name is shown in the PC set, and one too long for its row ends by
// column 78 behind "...".
std::vector<std::string> FinalReportLines(const FinalReportFacts& facts);

// Closes the screens' windows, clears the screen, writes the final report of a finished
// conversion on standard output and ends the program with exit code 0.
[[noreturn]] void ShowFinalReport(FrontEndState& state, const ConversionResult& result);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_FINAL_REPORT_H_
