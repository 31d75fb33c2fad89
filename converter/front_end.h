#ifndef ZELK_CONVERTER_FRONT_END_H_
#define ZELK_CONVERTER_FRONT_END_H_

#include <cstdint>

#include "common/console.h"
#include "converter/conversion.h"
#include "converter/conversion_state.h"
#include "converter/front_end_state.h"

namespace zelk::converter {

// Everything one run of the screens works on.
struct ZelkconvState {
  FrontEndState screens;
  ConversionState conversion;
};

// The whole converter as the user runs it: background and intro window, the input-type menu
// (with "View a file" and the way out), the download file, the ZEX name and the subject, the
// conversion with its status window, and the final report. Never returns: every way out
// throws ProgramExit (code 0 for the user's ways out and the report; RuntimeError when a file
// cannot be opened, created, read or written; 1 after the viewer's "totLIST error: " line).
// `state` is a fresh one that the caller owns (the program's entry point; tests look at it
// afterwards).
[[noreturn]] void RunZelkconv(ZelkconvState& state);

// The pieces of the run, in their order.

// Paints the shaded background and opens the intro window with its titles and lines.
void ShowIntro(FrontEndState& screens);
// Closes the intro window, lets the user pick the download, asks for the ZEX name and the
// subject, opens both files and closes the prompts window; the output notice window stays.
// No download chosen: the halt message and exit code 0.
void ChooseFiles(ZelkconvState& state);
// The prompts window's name question, asked again while the answer is empty.
void AskOutputName(FrontEndState& screens);
// The prompts window's subject question.
void AskSubject(FrontEndState& screens);

// The status window's live line count: the count at window row 1, column 19, shown for
// every line.
//
// The loop reports every line, some tens of millions a second, so the count is kept as
// decimal digits that are stepped in place: a new count usually changes one cell, and only
// the cells that changed are written, through the console like every other write (which is
// where a pending Ctrl-Break is noticed and a due frame goes to the terminal). A count that
// is not the next one, or that needs one digit more, is written whole through the window kit.
class StatusWindow : public ProgressSink {
 public:
  // Opens the window with "Processing line: " (counted in the screens' windows) and hides
  // the cursor.
  explicit StatusWindow(FrontEndState& screens);
  // Kept small enough to inline into the call: nine counts in ten change only the last digit.
  void ShowLineCount(std::int32_t line_count) override {
    const int last = length_ - 1;
    if (line_count == shown_ + 1 && last >= 0 && digits_[last] != '9') {
      ++digits_[last];
      shown_ = line_count;
      field_.Put(last, digits_[last]);
      return;
    }
    ShowOtherCount(line_count);
  }

 private:
  // The counts that carry into a digit further left, or are written whole.
  void ShowOtherCount(std::int32_t line_count);
  // Adds one to the digits and writes the changed ones; false when the number grows by a
  // digit (then the whole number is written).
  bool StepInPlace();
  // Writes the whole count through the window kit.
  void Write(std::int32_t line_count);

  char digits_[12] = {};
  int length_ = 0;
  std::int32_t shown_ = -1;  // no count shown yet: the first one is written whole
  ConField field_;           // the count's cells, from the last whole write
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_FRONT_END_H_
