/*
 * Lays out the closing report of a conversion as a list of text rows, writes it to the console and
 * ends the program. ShowFinalReport gathers the facts from the front-end state and the conversion
 * result, and FinalReportLines turns them into rows without touching the screen. A fixed set of
 * rows comes first; the optional ones are then inserted below the records row, whose index is a
 * constant that has to match that set.
 */
#include "converter/final_report.h"

#include "common/console.h"
#include "common/program_exit.h"
#include "common/shortened_path.h"
#include "common/utf8_to_cp437.h"

namespace zelk::converter {
namespace {

// `left`, then blanks up to `column` - 1, then `right`.
std::string Padded(std::string_view left, int column, std::string_view right) {
  std::string line(left);
  // A left part that already reaches the column is not cut: the right part follows it directly.
  // "ZELKCONV 2.0" has 12 characters, so for column 34 it is widened to 33. The signed comparison
  // also keeps a column below 1 from wrapping to a huge size.
  if (static_cast<int>(line.size()) < column - 1)
    line.resize(static_cast<std::size_t>(column - 1), ' ');
  line += right;
  return line;
}

// Counted from 0 in the initial list of FinalReportLines. A row added or removed above the records
// row must change this too, or the optional rows land in the wrong place.
constexpr std::size_t kRecordsRowIndex = 12;

// The path rows end by column 78, as the rules above them do: a longer path is shortened at
// its start, so that no row runs on to the next one. Their labels are 34 columns long.
constexpr std::size_t kReportWidth = 78;
constexpr std::size_t kLabelWidth = 34;

// The path is converted before it is shortened, because the room of 78 - 34 = 44 is counted in
// screen cells: a two-byte UTF-8 letter with a PC form takes one.
std::string PathRow(std::string_view label, std::string_view path) {
  return std::string(label) + ShortenedPath(Cp437FromUtf8(path), kReportWidth - kLabelWidth);
}

}  // namespace

std::string QuitLine() { return Padded("ZELKCONV 2.0", 34, kMakerNotice); }

std::vector<std::string> FinalReportLines(const FinalReportFacts& facts) {
  const std::string rule(78, '\xCD');
  std::string subject = facts.subject.empty() ? std::string("None.") : std::string(facts.subject);
  // The notice has 16 characters, so it starts at column 63 and ends at 78, flush with the rules.
  int notice_column = 78 - static_cast<int>(kMakerNotice.size()) + 1;
  std::vector<std::string> lines = {
      rule,
      Padded("ZELKCONV \xB3\xB3 Final Report", notice_column, kMakerNotice),
      rule,
      "",
      "           ZEX file is now ready for import into a ZELK database.",
      "",
      "",
      "                 Input file type: " + std::string(facts.input_type),
      " Lines processed from input file: " + std::to_string(facts.line_count),
      "    Subject field in each record: " + subject,
      PathRow("                   Original file: ", facts.input_file_name),
      PathRow("            New ZELK import file: ", facts.output_file_name),
      "  Records written to import file: " + std::to_string(facts.records_written),
      "",
      "",
      "Contents of ZEX file may be added to ZELK via the ASCII Import option on",
      "the Maintenance sub-menu. If you are using the shareware version of ZELK,",
      "you'll need the utility program ZELKLOAD.EXE to import any ZEX file.",
      "",
  };
  // Where the next optional row goes, at first 13. It moves on with each insertion, so the rows
  // keep the order in which they are added.
  std::size_t below_counts = kRecordsRowIndex + 1;
  if (facts.characters_changed > 0) {
    // Its label is 34 columns long too: the number stands under the others.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(below_counts++),
                 std::string(kCharactersChangedLabel) + std::to_string(facts.characters_changed));
  }
  // NoRecordsLines decides from these counts whether there is anything to say; the loop inserts
  // nothing when it gives no lines.
  ConversionResult counts{facts.line_count, facts.records_written, facts.characters_changed,
                          facts.looks_like};
  for (const std::string& line : NoRecordsLines(facts.input_type, counts)) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(below_counts++), line);
  }
  return lines;
}

void ShowFinalReport(FrontEndState& state, const ConversionResult& result) {
  // The windows go before the screen is cleared, and the count is zeroed so that the state agrees
  // with the closed windows.
  CloseWindows(state.OpenWindowCount);
  state.OpenWindowCount = 0;
  con_clear();
  con_cursor_normal();
  // Filled by position, so the order must be that of the struct: two swapped file names would
  // still compile. The texts are views into `state` and `result`, which outlive their use here.
  FinalReportFacts facts{state.InputType.view(),      result.line_count,
                         state.SubjectText.view(),    state.InputFileName.view(),
                         state.OutputFileName.view(), result.records_written,
                         result.characters_changed,   result.looks_like};
  for (const std::string& line : FinalReportLines(facts)) con_write_line(line);
  // Leaving by an exception lets the callers' destructors run on the way to the handler.
  throw ProgramExit{0};
}

}  // namespace zelk::converter
