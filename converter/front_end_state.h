#ifndef ZELK_CONVERTER_FRONT_END_STATE_H_
#define ZELK_CONVERTER_FRONT_END_STATE_H_

#include <cstdint>
#include <string_view>

#include "common/short_string.h"

namespace zelk::converter {

// What the converter's screens decide, live for the whole run (part of the run's state, which
// the program's entry point owns and hands to the screens).
struct FrontEndState {
  Str255 InputType;       // the chosen layout's name (converter/layouts.h); empty until chosen
  Str255 InputFileName;   // full path of the download as the file window gives it, cut
                          // at 255 (the file is opened under the whole name)
  Str255 OutputFileName;  // the ZEX file: the typed name in the locale's encoding (UTF-8
                          // under a UTF-8 locale), with the extension ZEX forced
  ShortString<30> SubjectText;       // the subject line of every record; empty for none
  Str255 EntryBuffer;                // the one buffer both entry fields edit
  Str255 ViewFileName;               // the file chosen for viewing, cut at 255 like InputFileName
  std::int16_t OpenWindowCount = 0;  // window-kit windows the screens have open
};

// win_close n times (nothing for n of 0 or less).
void CloseWindows(int n);

// Writes 80 medium-shade characters (177) in attribute 0x0F at row 25, wiping the key line
// that the file window and the viewer put there.
void RestoreBottomRow();

// Every window of the screens: frame style 1, shadow attribute 0x07, shadow kind 2,
// exploding; text and frame in `attr`. Counts it in the state's OpenWindowCount.
void OpenFrontEndWindow(FrontEndState& state, int top, int left, int height, int width,
                        std::uint8_t attr);
// Closes the top window and counts it off.
void CloseFrontEndWindow(FrontEndState& state);

// Clears the screen, gives the cursor back, writes `line` on standard output and ends the
// program with exit code 0 (after closing every window the screens have open).
[[noreturn]] void EndWithLine(FrontEndState& state, std::string_view line);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_FRONT_END_STATE_H_
