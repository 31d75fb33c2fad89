#include "converter/front_end.h"

#include <charconv>
#include <initializer_list>
#include <string>

#include "common/console.h"
#include "common/program_exit.h"
#include "common/shortened_path.h"
#include "common/typed_names.h"
#include "common/utf8_to_cp437.h"
#include "common/window_kit.h"
#include "converter/conversion_session.h"
#include "converter/file_viewer.h"
#include "converter/final_report.h"
#include "converter/force_extension.h"
#include "converter/form_editor.h"
#include "converter/front_end_state.h"
#include "converter/menu_screen.h"
#include "converter/pick_file.h"
#include "uikit/file_masks.h"

namespace zelk::converter {
namespace {

constexpr std::uint8_t kInfoAttr = 0x30;    // black on cyan
constexpr std::uint8_t kTitleAttr = 0x31;   // blue on cyan
constexpr std::uint8_t kStatusAttr = 0x4F;  // white on red
const std::string kBlankRow(70, ' ');

// The prompts window's rows 2 to 4 are wiped by 70 blanks from its column 2: a line there
// must not be longer, or its end would stay behind on the subject screen.
constexpr std::size_t kPromptRoom = 70;

// A line of a text window, centred on its row.
struct CentredLine {
  int row;
  const char* text;
};

// The texts windows of the screens: nine rows of 74 columns from column 4, black on cyan,
// titles in blue on the top and the bottom border, the lines centred.
void OpenTextWindow(FrontEndState& state, int top, const char* top_title, const char* bottom_title,
                    std::initializer_list<CentredLine> lines) {
  OpenFrontEndWindow(state, top, 4, 9, 74, kInfoAttr);
  win_title(1, kTitleAttr, top_title);
  win_title(3, kTitleAttr, bottom_title);
  for (const CentredLine& line : lines) win_write_centred(line.row, line.text);
}

// The one-field forms of the prompts window: Esc refused, the field starting empty and
// trimmed afterwards. `field_class` 'L' takes any character, 'F' those a file name can hold.
void RunEntryField(FrontEndState& state, int column, int row, int width, char field_class) {
  Form form(0x70, 0x1F, ' ', false);
  form.AddField(column, row, width, 3, state.EntryBuffer, field_class);
  std::int16_t last_key = 0;
  form.Run(last_key);
}

}  // namespace

void ShowIntro(FrontEndState& screens) {
  con_fill(1, 1, 80, 25, 177, 0x0F);
  OpenTextWindow(screens, 3, " ZELKCONV 2.0 ", " For ZELK 5.40 or later ",
                 {{2, "Use this utility to convert data retrieved from CD-ROM systems."},
                  {3, "After the conversion process is complete, you may import the"},
                  {4, "the resulting ZEX file directly into a ZELK database."},
                  {6, "Begin by selecting type of input file to process. Press highlighted"},
                  {7, "letter associated with choice or double-click left mouse button."}});
}

void AskOutputName(FrontEndState& state) {
  do {
    win_write(4, 2, kBlankRow);
    win_write(4, 2, "Name for Output File (ZEX extension automatic): ");
    RunEntryField(state, 53, 20, 8, 'F');
  } while (state.EntryBuffer.empty());
  // The name becomes a path in the locale's encoding: typed mueller with an umlaut is the
  // file the shell names so, and the report shows it back in the PC set.
  state.OutputFileName = ForceExtension(PathFromTypedName(state.EntryBuffer.view()), "ZEX");
}

void AskSubject(FrontEndState& state) {
  win_write(2, 2, kBlankRow);
  win_write(3, 2, kBlankRow);
  win_write(4, 2, kBlankRow);
  win_write(2, 2, "You may enter a SUBJECT field in the box below. The text will appear");
  win_write(3, 2, "exactly as typed in ALL records. Press return now for no subject.");
  win_write(5, 2, "SUBJECT? ");
  RunEntryField(state, 14, 21, 30, 'L');
  state.SubjectText = state.EntryBuffer;
}

void ChooseFiles(ZelkconvState& run) {
  FrontEndState& state = run.screens;
  CloseFrontEndWindow(state);  // the intro
  // The download is opened under its whole name; InputFileName keeps 255 characters of it
  // for the screens and the report.
  const std::string chosen = PickFile(uikit::kDownloadMasks, " Select Input File ");
  state.InputFileName = chosen;
  RestoreBottomRow();
  if (state.InputFileName.empty()) {
    EndWithLine(state, "ZELKCONV.  Execution halted. No input file selected.");
  }

  OpenTextWindow(state, 4, " ZELKCONV ", " Quorvel Software ",
                 {{2, "You must now give a name to your output (ZEX) file.  ZELKCONV will"},
                  {3, "force the ZEX extension on this file; thus you need only enter up"},
                  {4, "to an eight letter filename. You will then have the option of adding"},
                  {5, "a subject field to all records created during this session."},
                  {7, "To skip adding a subject, simply press return at SUBJECT? prompt"}});

  OpenFrontEndWindow(state, 16, 3, 8, 75, kInfoAttr);
  std::string processed = "[" + state.InputType.str() + "] File to be processed: ";
  const std::size_t room = processed.size() < kPromptRoom ? kPromptRoom - processed.size() : 0;
  processed += ShortenedPath(Cp437FromUtf8(chosen), room);  // a UTF-8 name shown in the PC set
  win_write(2, 2, processed);

  AskOutputName(state);
  AskSubject(state);

  EndRunOnFailure(ConversionSession(run.conversion).Open(chosen, state.OutputFileName.str()));
  CloseFrontEndWindow(state);  // the prompts
}

namespace {
// The status window, and where win_write(1, 19) in it puts the count.
constexpr int kStatusTop = 18;
constexpr int kStatusLeft = 4;
// Row 19, column 23 on the screen. ConField takes these positions, so they must change together
// with the win_write position in Write.
constexpr int kCountRow = kStatusTop + 1;
constexpr int kCountCol = kStatusLeft + 19;
}  // namespace

StatusWindow::StatusWindow(FrontEndState& screens) {
  OpenFrontEndWindow(screens, kStatusTop, kStatusLeft, 3, 30, kStatusAttr);
  win_write(1, 1, "Processing line: ");
  con_cursor_hidden();
}

// A count one higher than the last is updated in place; a first count, a jump or an extra digit
// goes through Write.
void StatusWindow::ShowOtherCount(std::int32_t line_count) {
  if (line_count == shown_ + 1 && StepInPlace()) {
    shown_ = line_count;
    return;
  }
  Write(line_count);
}

// Adds one to the digits on screen and redraws only those that change. For 1299, i stops at the 2,
// the digits become 1300 and "300" is put at offset 1. When it returns false nothing has been
// altered.
bool StatusWindow::StepInPlace() {
  int i = length_ - 1;
  while (i >= 0 && digits_[i] == '9') --i;
  if (i < 0) return false;  // 9, 99, ...: one digit more (or no count shown yet)
  ++digits_[i];
  for (int k = i + 1; k < length_; ++k) digits_[k] = '0';
  field_.Put(i, std::string_view(digits_ + i, static_cast<std::size_t>(length_ - i)));
  return true;
}

void StatusWindow::Write(std::int32_t line_count) {
  // 12 bytes hold every int32, so the conversion cannot fail.
  auto [end, error] = std::to_chars(digits_, digits_ + sizeof digits_, line_count);
  length_ = error == std::errc() ? static_cast<int>(end - digits_) : 0;
  shown_ = line_count;
  win_write(1, 19, std::string_view(digits_, static_cast<std::size_t>(length_)));
  // The field has a fixed length, so it is set up anew here, where the number of digits can
  // change.
  field_ = ConField(kCountRow, kCountCol, length_, con_text_attr());
}

void RunZelkconv(ZelkconvState& run) {
  con_init();
  win_init();
  con_clear();
  FrontEndState& state = run.screens;
  StartConversion(run.conversion, "");

  ShowIntro(state);
  for (;;) {
    int item = RunInputTypeMenu();
    if (item == kMenuView) {
      ViewFile(state);
      continue;
    }
    if (item == kMenuQuit) EndWithLine(state, QuitLine());
    state.InputType = InputTypeOfItem(item);
    break;
  }
  ChooseFiles(run);

  StatusWindow status(state);
  const ConversionStatus converted =
      ConversionSession(run.conversion).Convert(state.InputType, state.SubjectText.view(), status);
  EndRunOnFailure(converted);
  ShowFinalReport(state, converted.result);  // the ZEX file is in place
}

}  // namespace zelk::converter
