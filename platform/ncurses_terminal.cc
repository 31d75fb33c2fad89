// The only file that talks to curses.

#include "platform/ncurses_terminal.h"

#include <curses.h>
#include <dlfcn.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/pc_attr.h"

namespace zelk::platform {
namespace {

std::int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ncurses key codes to PC codes; 0 for keys the programs do not know.
int PcCodeForCursesKey(int key) {
  if (key >= KEY_F(1) && key <= KEY_F(10)) return keys::kF1 + (key - KEY_F(1));
  if (key == KEY_F(11)) return 256 + 133;
  if (key == KEY_F(12)) return 256 + 134;
  // Ctrl-F1..F10 come as F25..F34 on xterm-like terminals.
  if (key >= KEY_F(25) && key <= KEY_F(34)) return 256 + 94 + (key - KEY_F(25));
  switch (key) {
    case KEY_UP: return keys::kUp;
    case KEY_DOWN: return keys::kDown;
    case KEY_LEFT: case KEY_SLEFT: return keys::kLeft;
    case KEY_RIGHT: case KEY_SRIGHT: return keys::kRight;
    case KEY_HOME: case KEY_A1: case KEY_FIND: case KEY_SHOME: return keys::kHome;
    case KEY_END: case KEY_C1: case KEY_SELECT: case KEY_SEND: return keys::kEnd;
    case KEY_PPAGE: case KEY_A3: case KEY_SPREVIOUS: return keys::kPgUp;
    case KEY_NPAGE: case KEY_C3: case KEY_SNEXT: return keys::kPgDn;
    case KEY_IC: case KEY_SIC: return keys::kIns;
    case KEY_DC: case KEY_SDC: return keys::kDel;
    case KEY_BACKSPACE: return keys::kBackspace;
    case KEY_ENTER: return keys::kEnter;
    case KEY_BTAB: return 256 + 15;
    default: break;
  }
  // Keys terminfo adds with modifiers (kNXT5 = Ctrl-PgDn, ...).
  if (key > KEY_MAX || key >= 0x200) {
    const char* name = keyname(key);
    if (name != nullptr) return PcCodeForKeyName(name);
  }
  return 0;
}

class NcursesTerminal : public Terminal {
 public:
  NcursesTerminal(SCREEN* screen, bool (*interrupted)()) : screen_(screen), interrupted_(interrupted) {
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    cbreak();  // Ctrl-C stays a signal: it becomes the break flag
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    FreeControlKeys();
    set_escdelay(25);  // a lone Esc is Esc at once
    scrollok(stdscr, FALSE);
    SetUpColours();
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
    KeepMouseLibraryForLeakCheck();
    mouseinterval(0);  // every press at once; the console decides double clicks
    alternate_screen_ = HasCapability("smcup") && HasCapability("rmcup");
    const char* ss = tigetstr(const_cast<char*>("Ss"));
    if (ss != nullptr && ss != reinterpret_cast<char*>(-1)) cursor_style_ = ss;
    const char* se = tigetstr(const_cast<char*>("Se"));
    if (se != nullptr && se != reinterpret_cast<char*>(-1)) cursor_reset_ = se;
    erase();
    refresh();
  }

  ~NcursesTerminal() override { Restore(); }

  void Present(const Screen& screen) override {
    if (restored_) return;
    model_ = screen;
    have_model_ = true;
    CheckSize();
    Draw();
  }

  bool ReadInput(InputEvent& event, int timeout_ms) override {
    if (restored_) return false;
    std::int64_t start = MonotonicMs();
    for (;;) {
      if (!queue_.empty()) {
        event = queue_.front();
        queue_.pop_front();
        // While the notice is up the program cannot be seen: only a break gets through.
        if (TooSmall() && event.kind != InputEvent::Kind::kBreak) continue;
        return true;
      }
      if (interrupted_ != nullptr && interrupted_()) return false;
      int wait = 100;
      if (timeout_ms >= 0) {
        std::int64_t left = timeout_ms - (MonotonicMs() - start);
        if (left <= 0 && timeout_ms > 0) return false;
        wait = static_cast<int>(std::min<std::int64_t>(left < 0 ? 0 : left, 100));
      }
      wtimeout(stdscr, wait);
      wint_t wch = 0;
      int r = wget_wch(stdscr, &wch);
      if (r == ERR) {
        if (HungUp()) {
          // The terminal is gone (closed window, dropped ssh link) without a SIGHUP
          // reaching us: end the run as the signal would, instead of polling a dead line.
          InputEvent e;
          e.kind = InputEvent::Kind::kBreak;
          queue_.push_back(e);
          continue;
        }
        if (timeout_ms == 0) return false;
        continue;
      }
      if (r == KEY_CODE_YES) {
        HandleCursesKey(static_cast<int>(wch));
      } else {
        HandleChar(wch);
      }
    }
  }

  void Beep() override {
    if (!restored_) beep();
  }

  bool HasColour() const override { return colour_mode_ != ColourMode::kNone; }
  bool HasAlternateScreen() const override { return alternate_screen_; }
  bool ShowsUnicode() const override { return utf8_; }

  void Restore() override {
    if (restored_) return;
    restored_ = true;
    if (!cursor_reset_.empty()) putp(cursor_reset_.c_str());
    curs_set(1);
    mousemask(0, nullptr);
    endwin();
    delscreen(screen_);
  }

 private:
  enum class ColourMode { kNone, kEight, kSixteen };

  // Ctrl-S, Ctrl-Q, Ctrl-V, Ctrl-O, Ctrl-Z and Ctrl-\ are keys of the programs (line input
  // erases with Ctrl-S), not flow control, quoting, suspension or a core dump. Ctrl-C stays
  // the interrupt. curses gives the original settings back at the end.
  static void FreeControlKeys() {
    termios tio{};
    if (tcgetattr(STDIN_FILENO, &tio) != 0) return;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tio.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    tio.c_cc[VSUSP] = _POSIX_VDISABLE;
    tio.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(STDIN_FILENO, TCSANOW, &tio);
    def_prog_mode();  // so that curses restores these settings after a resize or redraw
  }

  // One colour pair per PC colour combination, numbered background x 16 (or 8) + foreground.
  // Pair 0 cannot be set like the others; it is made black on black, which is what PC
  // attribute 0 means, so that terminals with only 64 pairs (screen, the Linux console) fit.
  void SetUpColours() {
    if (!has_colors()) return;
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
      colour_mode_ = ColourMode::kSixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      colour_mode_ = ColourMode::kEight;
    } else {
      return;
    }
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    int fg_count = colour_mode_ == ColourMode::kSixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < fg_count; ++fg) {
        int pair = bg * fg_count + fg;
        if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(PcToAnsi(fg)),
                                 static_cast<short>(PcToAnsi(bg)));
      }
    }
  }

  // The curses attributes and colour pair of a PC attribute.
  void MapAttr(std::uint8_t pc, attr_t& attrs, short& pair) const {
    PcColours c = SplitAttr(pc);
    attrs = A_NORMAL;
    pair = 0;
    if (c.blink) attrs |= A_BLINK;
    switch (colour_mode_) {
      case ColourMode::kSixteen:
        pair = static_cast<short>(c.bg * 16 + c.fg);
        break;
      case ColourMode::kEight:
        pair = static_cast<short>(c.bg * 8 + (c.fg & 7));
        if (c.fg & 8) attrs |= A_BOLD;  // bold is bright
        break;
      case ColourMode::kNone:
        // The monochrome adapter's look: intensity, underline, reverse.
        if (c.fg & 8) attrs |= A_BOLD;
        if ((c.fg & 7) == 1 && c.bg == 0) attrs |= A_UNDERLINE;
        if (c.bg == 7 || (c.bg != 0 && (c.fg & 7) == 0)) attrs |= A_REVERSE;
        break;
    }
  }

  // On the Linux console curses loads libgpm for the mouse, which keeps a few bytes for good;
  // curses unloads it again at the end, and the leak checker then reports those bytes from
  // a module it cannot name. Under the sanitizers the library stays loaded: its pointer to
  // the bytes stays reachable, and anything it did lose would be reported under its name,
  // which the one suppression for it (scripts/lsan.supp) matches and nothing else.
  static void KeepMouseLibraryForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    dlopen("libgpm.so.2", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
  }

  static bool HasCapability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<char*>(-1) && value[0] != '\0';
  }

  static bool HungUp() {
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  bool TooSmall() const { return LINES < Screen::kRows || COLS < Screen::kCols; }

  void CheckSize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      if (is_term_resized(ws.ws_row, ws.ws_col)) {
        resize_term(ws.ws_row, ws.ws_col);
        Invalidate();
      }
    }
  }

  void Invalidate() {
    valid_ = false;
    clearok(curscr, TRUE);
  }

  void DrawNotice() {
    erase();
    const std::string notice[] = {
        "This program needs a terminal of 80 x 25 cells.",
        "This one has " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
        "Please make it larger; Ctrl-C ends the program.",
    };
    // Light grey on black (pair 0 is black on black).
    attrset(colour_mode_ == ColourMode::kNone ? A_NORMAL : COLOR_PAIR(7));
    for (int row = 0; row < 3 && row < LINES; ++row) mvaddnstr(row, 0, notice[row].c_str(), COLS);
    attrset(A_NORMAL);
    curs_set(0);
    shown_shape_valid_ = false;
    refresh();
    valid_ = false;
    notice_shown_ = true;
  }

  void DrawCell(int col, int row, Cell cell) {
    attr_t attrs;
    short pair;
    MapAttr(cell.attr, attrs, pair);
    if (utf8_) {
      wchar_t wch[2] = {static_cast<wchar_t>(kCp437ToUnicode[cell.ch]), 0};
      cchar_t cc;
      setcchar(&cc, wch, attrs, pair, nullptr);
      mvadd_wch(row - 1, col - 1, &cc);
      return;
    }
    chtype glyph;
    char acs = (cell.ch >= 0x20 && cell.ch < 0x7F) ? 0 : Cp437AcsLetter(cell.ch);
    if (acs != 0) {
      glyph = NCURSES_ACS(acs);
    } else {
      glyph = static_cast<unsigned char>(Cp437AsciiStandIn(cell.ch));
    }
    mvaddch(row - 1, col - 1, glyph | attrs | COLOR_PAIR(pair));
  }

  void Draw() {
    if (!have_model_) return;
    if (TooSmall()) {
      DrawNotice();
      return;
    }
    if (notice_shown_) {
      erase();
      notice_shown_ = false;
      valid_ = false;
    }
    const auto& cells = model_.cells();
    for (int i = 0; i < Screen::kCells; ++i) {
      if (valid_ && cells[i] == shown_[i]) continue;
      DrawCell(i % Screen::kCols + 1, i / Screen::kCols + 1, cells[i]);
      shown_[i] = cells[i];
    }
    valid_ = true;
    int col = std::clamp(model_.cursor_col, 1, Screen::kCols);
    int row = std::clamp(model_.cursor_row, 1, Screen::kRows);
    move(row - 1, col - 1);
    ShowCursorShape(model_.cursor_shape);
    refresh();
  }

  void ShowCursorShape(CursorShape shape) {
    if (shown_shape_valid_ && shape == shown_shape_) return;
    shown_shape_ = shape;
    shown_shape_valid_ = true;
    if (shape == CursorShape::kHidden) {
      curs_set(0);
      return;
    }
    if (!cursor_style_.empty()) {
      curs_set(1);
      // DECSCUSR: 3 blinking underline (the PC's normal cursor), 1 blinking block.
      putp(tiparm(cursor_style_.c_str(), shape == CursorShape::kBlock ? 1 : 3));
    } else {
      curs_set(shape == CursorShape::kBlock ? 2 : 1);
    }
  }

  void Push(const InputEvent& e) {
    if (e.kind != InputEvent::Kind::kNone) queue_.push_back(e);
  }

  void PushKey(int code) {
    if (code == 0) return;
    InputEvent e;
    e.kind = InputEvent::Kind::kKey;
    e.key = code;
    queue_.push_back(e);
  }

  void HandleResize() {
    CheckSize();
    Invalidate();
    Draw();
    InputEvent e;
    e.kind = InputEvent::Kind::kResize;
    queue_.push_back(e);
  }

  void HandleCursesKey(int key) {
    if (key == KEY_RESIZE) {
      HandleResize();
      return;
    }
    if (key == KEY_MOUSE) {
      MEVENT me{};
      if (getmouse(&me) == OK && (me.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) != 0) {
        InputEvent e;
        e.kind = InputEvent::Kind::kMousePress;
        e.col = me.x + 1;
        e.row = me.y + 1;
        if (e.col <= Screen::kCols && e.row <= Screen::kRows) queue_.push_back(e);
      }
      return;
    }
    PushKey(PcCodeForCursesKey(key));
  }

  void HandleChar(wint_t wch) {
    if (wch >= 0x80) {
      int ch = Cp437FromUnicode(static_cast<char32_t>(wch));
      if (ch > 0) PushKey(ch);
      return;
    }
    if (wch != 0x1B) {
      char byte = static_cast<char>(wch);
      InputEvent e;
      DecodeKey(std::string_view(&byte, 1), true, e);
      Push(e);
      return;
    }
    // An Esc that curses did not turn into a key: a lone Esc, or a sequence its terminfo
    // entry does not know (SGR mouse reports, modified keys). Its bytes are already here
    // or follow at once.
    std::string bytes(1, '\x1b');
    for (;;) {
      InputEvent e;
      std::size_t used = DecodeKey(bytes, false, e);
      if (used > 0) {
        Push(e);
        DecodeRest(bytes.substr(used));
        return;
      }
      wtimeout(stdscr, 30);
      wint_t next = 0;
      int r = wget_wch(stdscr, &next);
      if (r == ERR) break;
      if (r == KEY_CODE_YES) {
        DecodeRest(bytes);
        HandleCursesKey(static_cast<int>(next));
        return;
      }
      if (next >= 0x80) {
        AppendUtf8(static_cast<char32_t>(next), bytes);
      } else {
        bytes.push_back(static_cast<char>(next));
      }
      if (bytes.size() > 64) break;
    }
    DecodeRest(bytes);
  }

  void DecodeRest(std::string_view bytes) {
    while (!bytes.empty()) {
      InputEvent e;
      std::size_t used = DecodeKey(bytes, true, e);
      if (used == 0) used = 1;
      Push(e);
      bytes.remove_prefix(used);
    }
  }

  SCREEN* screen_;
  bool (*interrupted_)();
  bool utf8_ = false;
  bool alternate_screen_ = false;
  ColourMode colour_mode_ = ColourMode::kNone;
  std::string cursor_style_;
  std::string cursor_reset_;
  Screen model_;
  bool have_model_ = false;
  std::array<Cell, Screen::kCells> shown_{};
  bool valid_ = false;
  bool notice_shown_ = false;
  CursorShape shown_shape_ = CursorShape::kNormal;
  bool shown_shape_valid_ = false;
  std::deque<InputEvent> queue_;
  bool restored_ = false;
};

}  // namespace

std::unique_ptr<Terminal> StartNcursesTerminal(bool (*interrupted)(), std::string* error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (error != nullptr) *error = "standard input and output must be a terminal";
    return nullptr;
  }
  // Only the character type: ncurses needs it for UTF-8; everything else stays "C".
  std::setlocale(LC_CTYPE, "");
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    if (error != nullptr) {
      const char* term = std::getenv("TERM");
      *error = std::string("cannot use the terminal type \"") + (term != nullptr ? term : "") + "\"";
    }
    return nullptr;
  }
  set_term(screen);
  return std::make_unique<NcursesTerminal>(screen, interrupted);
}

}  // namespace zelk::platform
