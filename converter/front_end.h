#ifndef ZELK_CONVERTER_FRONT_END_H_
#define ZELK_CONVERTER_FRONT_END_H_

#include <cstdint>

#include "converter/conversion.h"
#include "platform/screen.h"

namespace zelk::converter {

// The whole converter as the user runs it: background and intro window, the input-type menu
// (with "View a file" and the way out), the download file, the ZEX name and the subject, the
// conversion with its status window, and the final report. Never returns: every way out
// throws ProgramExit (code 0 for the user's ways out and the report; RuntimeError when a file
// cannot be opened, created, read or written; 1 after the viewer's "totLIST error: " line).
[[noreturn]] void RunZelkconv();

// The pieces of the run, in their order.

// Paints the shaded background and opens the intro window with its titles and lines.
void ShowIntro();
// Closes the intro window, lets the user pick the download, asks for the ZEX name and the
// subject, opens both files and closes the prompts window; the output notice window stays.
// No download chosen: the halt message and exit code 0.
void ChooseFiles();
// The prompts window's name question, asked again while the answer is empty.
void AskOutputName();
// The prompts window's subject question.
void AskSubject();

// The status window's live line count: the count at window row 1, column 19, shown for
// every line.
//
// The loop reports every line, some tens of millions a second, so the count is kept as
// decimal digits that are stepped in place: a new count usually changes one cell, which goes
// straight into the screen model. Every kTouchEvery-th count (and any count that is not the
// next one, or that needs one digit more) is written through the window kit instead, which
// is where the console checks for Ctrl-Break and sends a due frame to the terminal.
class StatusWindow : public ProgressSink {
 public:
  static constexpr std::int32_t kTouchEvery = 256;  // a power of two

  // Opens the window with "Processing line: " and hides the cursor.
  StatusWindow();
  // Kept small enough to inline into the call: nine counts in ten change only the last digit.
  void ShowLineCount(std::int32_t line_count) override {
    const int last = length_ - 1;
    if (IsPlainNextCount(line_count) && digits_[last] != '9') {
      ++digits_[last];
      cells_[last].ch = static_cast<std::uint8_t>(digits_[last]);
      shown_ = line_count;
      return;
    }
    ShowOtherCount(line_count);
  }

 private:
  // The next count, and not one for the window kit. (Never true before the first Write:
  // shown_ starts at -1 and count 0 is a multiple of kTouchEvery.)
  bool IsPlainNextCount(std::int32_t line_count) const {
    return line_count == shown_ + 1 && (line_count & (kTouchEvery - 1)) != 0;
  }
  // The counts that carry into a digit further left, or go through the window kit.
  void ShowOtherCount(std::int32_t line_count);
  // Adds one to the digits and puts the changed cells on the screen; false when the number
  // grows by a digit (then the whole number is written).
  bool StepInPlace();
  // Writes the whole count through the window kit and notes where its cells are.
  void Write(std::int32_t line_count);

  char digits_[12] = {};
  int length_ = 0;
  std::int32_t shown_ = -1;
  platform::Cell* cells_ = nullptr;  // the count's first cell in the screen model
  std::uint8_t attr_ = 0;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_FRONT_END_H_
