#ifndef ZELK_PLATFORM_KEY_DECODER_H_
#define ZELK_PLATFORM_KEY_DECODER_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace zelk::platform {

// Decodes the bytes a terminal sends into PC key events. Pure: no terminal, no time.
//
// Knows the sequences of xterm and its relatives (GNOME Terminal, konsole, ...), rxvt, the
// Linux console, tmux and screen: cursor keys in normal and application mode, the editing
// keys, F1 to F12, modifiers on them (Ctrl-PgUp 388, Ctrl-PgDn 374, ...), SGR 1006 and X10
// mouse reports, and UTF-8 typed text (turned into CP437; a character CP437 lacks is dropped).
// Shift-Tab is 271 (ESC [ Z, or ESC Tab on the Linux console).
// DEL (127) and Ctrl-H are the Backspace key (8); CR and LF are Enter (13); Ctrl-C (3) is a
// break.
//
// Decodes the first event of `bytes` into `event` and returns the number of bytes used.
// Returns 0 when the bytes are the beginning of a longer sequence and `final` is false
// (the caller waits a moment for the rest); with `final` true a partial sequence is taken as
// typed (a lone ESC is the Esc key). A sequence that must not become a key (a mouse release,
// a focus report, an unknown sequence) is used up with event.kind == kNone.
// Precondition: bytes is not empty.
std::size_t DecodeKey(std::string_view bytes, bool final, InputEvent& event);

// Decodes the events of `bytes` from the front, appending each to `events` (those of kind
// kNone are left out), and returns the number of bytes used. With `final` false it stops
// before a sequence that has begun and not ended, which the caller keeps for its next bytes;
// with `final` true every byte is used. The terminal decodes what it reads with it.
std::size_t DecodeKeys(std::string_view bytes, bool final, std::vector<InputEvent>& events);

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_KEY_DECODER_H_
