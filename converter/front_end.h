#ifndef ZELK_CONVERTER_FRONT_END_H_
#define ZELK_CONVERTER_FRONT_END_H_

#include <cstdint>

#include "converter/conversion.h"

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

// The status window's live line count: the count at window row 1, column 19.
//
// The loop reports every line, some tens of millions a second; writing each count would cost
// more than converting the line. So the first kShowAll counts are written as they come and
// after that every count that is a multiple of kShowEvery: the user, who sees a frame every
// 20 ms or so, sees a count that runs at full speed and is never more than kShowEvery - 1
// lines behind. ShowLatest() writes the last count reported, exactly.
class StatusWindow : public ProgressSink {
 public:
  static constexpr std::int32_t kShowAll = 64;
  static constexpr std::int32_t kShowEvery = 64;  // a power of two

  // Opens the window with "Processing line: " and hides the cursor.
  StatusWindow();
  void ShowLineCount(std::int32_t line_count) override {
    latest_ = line_count;
    if (line_count > kShowAll && (line_count & (kShowEvery - 1)) != 0) return;
    Write(line_count);
  }
  void ShowLatest() { Write(latest_); }

 private:
  void Write(std::int32_t line_count);
  std::int32_t latest_ = 0;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_FRONT_END_H_
