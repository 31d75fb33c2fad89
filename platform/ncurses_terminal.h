#ifndef ZELK_PLATFORM_NCURSES_TERMINAL_H_
#define ZELK_PLATFORM_NCURSES_TERMINAL_H_

#include <memory>
#include <string>

#include "platform/terminal.h"
#include "platform/terminal_reset.h"

namespace zelk::platform {

// The user's terminal through ncursesw: the 80 x 25 screen at the top left (CP437 glyphs as
// Unicode, or the terminal's line-drawing set and ASCII stand-ins when the locale is not
// UTF-8), PC colours, cursor shapes, keys and the mouse. A terminal smaller than 80 x 25
// shows a notice with the size needed and found and waits until it is large enough.
//
// `interrupted` is asked while waiting for input; when it returns true the wait ends early
// (ReadInput returns false) so that the caller can act on a signal. May be null.
// Every byte the terminal sends goes through the key decoder (DecodeKey); curses only draws.
// `crash_reset`, when not null, is filled with what gives the terminal back after a crash
// (see TerminalReset).
// Returns null, with the reason in `error`, when standard input and output are not a
// usable terminal. Restore() (also run by the destructor) gives the terminal back.
std::unique_ptr<Terminal> StartNcursesTerminal(bool (*interrupted)(), std::string* error,
                                               TerminalReset* crash_reset = nullptr);

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_NCURSES_TERMINAL_H_
