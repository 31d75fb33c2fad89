#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace zelk::platform {
namespace {

constexpr char kEsc = 0x1B;

InputEvent Key(int code) {
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.key = code;
  return e;
}

InputEvent Nothing() { return InputEvent{}; }

// Modifier parameter of xterm-style sequences: 1 + (shift 1, alt 2, ctrl 4).
bool HasCtrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

// The PC code of a cursor or editing key, plain or with Ctrl held. Other modifiers give the
// plain key, as the PC's BIOS mostly did.
enum class Base { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kNone };

int PcCode(Base base, bool ctrl) {
  switch (base) {
    case Base::kUp:
      return ctrl ? keys::kCtrlUp : keys::kUp;
    case Base::kDown:
      return ctrl ? keys::kCtrlDown : keys::kDown;
    case Base::kRight:
      return ctrl ? keys::kCtrlRight : keys::kRight;
    case Base::kLeft:
      return ctrl ? keys::kCtrlLeft : keys::kLeft;
    case Base::kHome:
      return ctrl ? keys::kCtrlHome : keys::kHome;
    case Base::kEnd:
      return ctrl ? keys::kCtrlEnd : keys::kEnd;
    case Base::kPgUp:
      return ctrl ? keys::kCtrlPgUp : keys::kPgUp;
    case Base::kPgDn:
      return ctrl ? keys::kCtrlPgDn : keys::kPgDn;
    case Base::kIns:
      return ctrl ? keys::kCtrlIns : keys::kIns;
    case Base::kDel:
      return ctrl ? keys::kCtrlDel : keys::kDel;
    case Base::kNone:
      return 0;
  }
  return 0;
}

// F1..F10 are 315..324; F11 and F12 are 389 and 390. Ctrl-F1..F10 are 350..359.
int FunctionKey(int n, bool ctrl) {
  if (n >= 1 && n <= 10) return (ctrl ? keys::kCtrlF1 : keys::kF1) + n - 1;
  if (n == 11) return ctrl ? keys::kCtrlF11 : keys::kF11;
  if (n == 12) return ctrl ? keys::kCtrlF12 : keys::kF12;
  return 0;
}

Base LetterKey(char c) {
  switch (c) {
    case 'A':
      return Base::kUp;
    case 'B':
      return Base::kDown;
    case 'C':
      return Base::kRight;
    case 'D':
      return Base::kLeft;
    case 'H':
      return Base::kHome;
    case 'F':
      return Base::kEnd;
    default:
      return Base::kNone;
  }
}

// rxvt sends Ctrl-arrows as ESC O a..d.
Base RxvtCtrlLetter(char c) {
  switch (c) {
    case 'a':
      return Base::kUp;
    case 'b':
      return Base::kDown;
    case 'c':
      return Base::kRight;
    case 'd':
      return Base::kLeft;
    default:
      return Base::kNone;
  }
}

// Pre: ESC [ has been read; `body` is what follows up to and including the final byte.
// Returns the event for "CSI params final".
InputEvent CsiEvent(std::string_view params, char final_byte, bool private_lt) {
  int p[4] = {0, 0, 0, 0};
  int count = 0;
  bool any = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      // Only the first four parameters count; huge numbers stop growing.
      if (count < 4 && p[count] < 100000) p[count] = p[count] * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      ++count;
      any = true;
    }
  }
  if (any) ++count;
  if (private_lt) {
    // SGR 1006 mouse: ESC [ < button ; col ; row M (press) or m (release).
    if (count < 3 || final_byte != 'M') return Nothing();
    int button = p[0];
    if ((button & (32 | 64 | 128)) != 0 || (button & 3) != 0) return Nothing();
    InputEvent e;
    e.kind = InputEvent::Kind::kMousePress;
    e.col = p[1];
    e.row = p[2];
    return e;
  }
  int modifier = count >= 2 ? p[1] : 1;
  bool ctrl = HasCtrl(modifier);
  if (final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@') {
    // rxvt marks Ctrl with ^ (and Shift with $, Ctrl-Shift with @).
    if (final_byte == '^' || final_byte == '@') ctrl = true;
    switch (p[0]) {
      case 1:
      case 7:
        return Key(PcCode(Base::kHome, ctrl));
      case 2:
        return Key(PcCode(Base::kIns, ctrl));
      case 3:
        return Key(PcCode(Base::kDel, ctrl));
      case 4:
      case 8:
        return Key(PcCode(Base::kEnd, ctrl));
      case 5:
        return Key(PcCode(Base::kPgUp, ctrl));
      case 6:
        return Key(PcCode(Base::kPgDn, ctrl));
      case 11:
      case 12:
      case 13:
      case 14:
      case 15:
        return Key(FunctionKey(p[0] - 10, ctrl));
      case 17:
      case 18:
      case 19:
      case 20:
      case 21:
        return Key(FunctionKey(p[0] - 11, ctrl));
      case 23:
      case 24:
        return Key(FunctionKey(p[0] - 12, ctrl));
      default:
        return Nothing();  // paste brackets (200, 201) and the rest
    }
  }
  Base base = LetterKey(final_byte);
  if (base != Base::kNone) return Key(PcCode(base, ctrl));
  // xterm with a modifier: ESC [ 1 ; 5 P is Ctrl-F1.
  if (final_byte >= 'P' && final_byte <= 'S') return Key(FunctionKey(final_byte - 'P' + 1, ctrl));
  if (final_byte == 'Z') return Key(keys::kShiftTab);
  // rxvt Shift-arrows (ESC [ a..d): the plain arrows.
  if (final_byte >= 'a' && final_byte <= 'd') return Key(PcCode(RxvtCtrlLetter(final_byte), false));
  return Nothing();  // focus reports (I, O) and everything else
}

// Pre: bytes[0] == ESC, bytes[1] == '['.
std::size_t DecodeCsi(std::string_view bytes, bool final, InputEvent& event) {
  std::size_t i = 2;
  // Linux console F1-F5: ESC [ [ A..E.
  if (i < bytes.size() && bytes[i] == '[') {
    if (i + 1 >= bytes.size()) {
      if (!final) return 0;
      event = Nothing();
      return bytes.size();
    }
    char c = bytes[i + 1];
    event = (c >= 'A' && c <= 'E') ? Key(FunctionKey(c - 'A' + 1, false)) : Nothing();
    return i + 2;
  }
  // X10 mouse: ESC [ M button col row, each byte + 32.
  if (i < bytes.size() && bytes[i] == 'M') {
    if (bytes.size() < 6) {
      if (!final) return 0;
      event = Nothing();
      return bytes.size();
    }
    int button = static_cast<unsigned char>(bytes[3]) - 32;
    int col = static_cast<unsigned char>(bytes[4]) - 32;
    int row = static_cast<unsigned char>(bytes[5]) - 32;
    if ((button & (3 | 32 | 64)) == 0 && col >= 1 && row >= 1) {
      event = InputEvent{};
      event.kind = InputEvent::Kind::kMousePress;
      event.col = col;
      event.row = row;
    } else {
      event = Nothing();
    }
    return 6;
  }
  bool private_lt = false;
  if (i < bytes.size() && (bytes[i] == '<' || bytes[i] == '?' || bytes[i] == '>')) {
    private_lt = bytes[i] == '<';
    ++i;
  }
  std::size_t start = i;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x40 && c <= 0x7E) {
      event = CsiEvent(bytes.substr(start, i - start), static_cast<char>(c), private_lt);
      return i + 1;
    }
    if (c < 0x20 || c > 0x3F) {
      // Not a well-formed sequence: drop what we have, the byte starts anew.
      event = Nothing();
      return i;
    }
    ++i;
  }
  if (!final) return 0;
  event = Nothing();
  return bytes.size();
}

// Pre: bytes[0] == ESC, bytes[1] == 'O' (SS3: application cursor keys, F1-F4, keypad).
std::size_t DecodeSs3(std::string_view bytes, bool final, InputEvent& event) {
  std::size_t i = 2;
  int modifier = 1;
  // xterm sometimes puts a modifier digit here: ESC O 5 P.
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
    modifier = bytes[i] - '0';
    ++i;
  }
  if (i >= bytes.size()) {
    if (!final) return 0;
    // ESC O alone: Alt-O, taken as Esc then O.
    event = Key(keys::kEsc);
    return 1;
  }
  char c = bytes[i];
  bool ctrl = HasCtrl(modifier);
  Base base = LetterKey(c);
  if (base != Base::kNone) {
    event = Key(PcCode(base, ctrl));
  } else if (RxvtCtrlLetter(c) != Base::kNone) {
    event = Key(PcCode(RxvtCtrlLetter(c), true));
  } else if (c >= 'P' && c <= 'S') {
    event = Key(FunctionKey(c - 'P' + 1, ctrl));
  } else if (c == 'M') {
    event = Key(keys::kEnter);  // keypad Enter
  } else if (c >= 'j' && c <= 'y') {
    // Keypad in application mode: the characters it is labelled with.
    static const char kPad[] = "*+,-./0123456789";
    event = Key(static_cast<unsigned char>(kPad[c - 'j']));
  } else {
    event = Nothing();
  }
  return i + 1;
}

// Pre: bytes[0] >= 0x80. Decodes one UTF-8 character.
std::size_t DecodeUtf8(std::string_view bytes, bool final, InputEvent& event) {
  unsigned char b0 = static_cast<unsigned char>(bytes[0]);
  std::size_t need;
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    cp = b0 & 0x07;
  } else {
    event = Nothing();  // a stray continuation byte or an invalid lead byte
    return 1;
  }
  for (std::size_t k = 1; k < need; ++k) {
    if (k >= bytes.size()) {
      if (!final) return 0;
      event = Nothing();
      return bytes.size();
    }
    unsigned char b = static_cast<unsigned char>(bytes[k]);
    if ((b & 0xC0) != 0x80) {
      event = Nothing();
      return k;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  int ch = Cp437FromUnicode(cp);
  event = ch > 0 ? Key(ch) : Nothing();
  return need;
}

}  // namespace

std::size_t DecodeKey(std::string_view bytes, bool final, InputEvent& event) {
  unsigned char b = static_cast<unsigned char>(bytes[0]);
  if (b == kEsc) {
    if (bytes.size() == 1) {
      if (!final) return 0;
      event = Key(keys::kEsc);
      return 1;
    }
    if (bytes[1] == '[') return DecodeCsi(bytes, final, event);
    if (bytes[1] == 'O') return DecodeSs3(bytes, final, event);
    if (bytes[1] == '\t') {
      event = Key(keys::kShiftTab);  // the Linux console's Shift-Tab
      return 2;
    }
    // ESC followed by anything else: Alt held with a key, or Esc typed quickly before a
    // key. The PC had no such sequences: Esc first, the key comes next.
    event = Key(keys::kEsc);
    return 1;
  }
  if (b >= 0x80) return DecodeUtf8(bytes, final, event);
  switch (b) {
    case 0x03:
      event = InputEvent{};
      event.kind = InputEvent::Kind::kBreak;
      return 1;
    case keys::kDelChar:
    case keys::kBackspace:
      event = Key(keys::kBackspace);
      return 1;
    case '\r':
      // CR LF from a terminal that sends both counts once.
      event = Key(keys::kEnter);
      return (bytes.size() > 1 && bytes[1] == '\n') ? 2 : 1;
    case '\n':
      event = Key(keys::kEnter);
      return 1;
    case 0x00:
      event = Nothing();  // Ctrl-Space
      return 1;
    default:
      event = Key(b);
      return 1;
  }
}

std::size_t DecodeKeys(std::string_view bytes, bool final, std::vector<InputEvent>& events) {
  std::size_t used_total = 0;
  while (used_total < bytes.size()) {
    InputEvent event;
    std::size_t used = DecodeKey(bytes.substr(used_total), final, event);
    if (used == 0) {
      if (!final) break;
      used = 1;  // cannot happen with final set; never loop for ever
    }
    if (event.kind != InputEvent::Kind::kNone) events.push_back(event);
    used_total += used;
  }
  return used_total;
}

}  // namespace zelk::platform
