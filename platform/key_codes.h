#ifndef ZELK_PLATFORM_KEY_CODES_H_
#define ZELK_PLATFORM_KEY_CODES_H_

namespace zelk::platform::keys {

// PC key codes: a key with a character is its code (Backspace 8, Enter 13, Esc 27); a key
// without one is 256 + its scan code. The mouse and the windows' close icon have codes of
// their own above the keys.

// Control characters the programs give a meaning to.
constexpr int kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kBackspace = 8, kTab = 9, kEnter = 13;
constexpr int kCtrlS = 19, kEsc = 27, kDelChar = 127;

// Function keys: F1..F10 are 315..324, F11 and F12 389 and 390; with Ctrl 350..359, 393, 394.
constexpr int kF1 = 315, kF5 = 319, kF10 = 324, kF11 = 389, kF12 = 390;
constexpr int kCtrlF1 = 350, kCtrlF11 = 393, kCtrlF12 = 394;
constexpr int kShiftTab = 271;

// Cursor and editing keys, plain and with Ctrl.
constexpr int kHome = 327, kUp = 328, kPgUp = 329, kLeft = 331, kRight = 333, kEnd = 335;
constexpr int kDown = 336, kPgDn = 337, kIns = 338, kDel = 339;
constexpr int kCtrlLeft = 371, kCtrlRight = 372, kCtrlEnd = 373, kCtrlPgDn = 374;
constexpr int kCtrlHome = 375, kCtrlPgUp = 388, kCtrlUp = 397, kCtrlDown = 401;
constexpr int kCtrlIns = 402, kCtrlDel = 403;

// The highest code a key has.
constexpr int kLastKey = 511;

// The mouse (left button) and a click on a window's close icon.
constexpr int kClick = 513, kDoubleClick = 523, kCloseIcon = 600;

}  // namespace zelk::platform::keys

#endif  // ZELK_PLATFORM_KEY_CODES_H_
