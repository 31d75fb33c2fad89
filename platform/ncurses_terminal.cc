// The only file that talks to curses.

#include "platform/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/pc_attr.h"
#include "platform/system_clock.h"

namespace zelk::platform {
namespace {

// A sequence begun (an Esc, a CSI, part of a UTF-8 character) is waited for this long; what
// has come by then is taken as typed (a lone Esc is the Esc key).
constexpr int kSequenceWaitMs = 25;
// A partial sequence longer than this is no sequence of a real terminal.
constexpr std::size_t kLongestSequence = 64;

// A terminfo string capability, or empty when the terminal has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return std::string();
  return value;
}

// Appends `text` to the crash reset's bytes when it fits.
void AddResetBytes(TerminalReset& reset, const std::string& text) {
  if (text.size() > sizeof reset.bytes - reset.size) return;
  std::memcpy(reset.bytes + reset.size, text.data(), text.size());
  reset.size += text.size();
}

class NcursesTerminal : public Terminal {
 public:
  NcursesTerminal(SCREEN* screen, bool (*interrupted)(), const termios* shell_modes,
                  TerminalReset* crash_reset)
      : screen_(screen), interrupted_(interrupted) {
    if (shell_modes != nullptr) {
      shell_modes_ = *shell_modes;
      have_shell_modes_ = true;
    }
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    cbreak();  // Ctrl-C stays a signal: it becomes the break flag
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    meta(stdscr, TRUE);
    // Curses reads no input here: the key decoder gets every byte the terminal sends
    // (keypad off, no escape delay of curses), and updates never wait for typed-ahead input.
    typeahead(-1);
    FreeControlKeys();
    scrollok(stdscr, FALSE);
    SetUpColours();
    SetUpMouse();
    alternate_screen_ = HasCapability("smcup") && HasCapability("rmcup");
    cursor_style_ = Capability("Ss");
    cursor_reset_ = Capability("Se");
    if (crash_reset != nullptr) MakeCrashReset(*crash_reset);
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
      known_rows_ = ws.ws_row;
      known_cols_ = ws.ws_col;
    }
    erase();
    refresh();
    // Straight to the terminal, after what curses has sent: curses keeps what is put out
    // before its first update in a buffer of its own until the end.
    SendNow(mouse_on_);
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
    std::int64_t start = clock_.NowMs();
    for (;;) {
      if (!queue_.empty()) {
        event = queue_.front();
        queue_.pop_front();
        // While the notice is up the program cannot be seen: only a break gets through.
        if (TooSmall() && event.kind != InputEvent::Kind::kBreak) continue;
        return true;
      }
      if (interrupted_ != nullptr && interrupted_()) return false;
      // A changed size is seen here: curses' handler of the window-size signal cuts the wait
      // below short, which is never longer than 0.1 s anyway.
      if (SizeChanged()) {
        HandleResize();
        continue;
      }
      int wait = 100;
      if (timeout_ms >= 0) {
        std::int64_t left = timeout_ms - (clock_.NowMs() - start);
        if (left <= 0 && timeout_ms > 0) return false;
        wait = static_cast<int>(std::min<std::int64_t>(left < 0 ? 0 : left, 100));
      }
      switch (ReadBytes(wait)) {
        case Read::kBytes:
          DecodeInput();
          break;
        case Read::kNothing:
          if (timeout_ms == 0) return false;
          break;
        case Read::kHungUp: {
          // The terminal is gone (closed window, dropped ssh link) without a SIGHUP
          // reaching us: end the run as the signal would, instead of polling a dead line.
          InputEvent e;
          e.kind = InputEvent::Kind::kBreak;
          queue_.push_back(e);
          break;
        }
      }
    }
  }

  void Beep() override {
    if (!restored_) beep();
  }

  bool HasColour() const override { return colour_mode_ != ColourMode::kNone; }
  bool HasAlternateScreen() const override { return alternate_screen_; }
  bool HasShownScreen() const override { return screen_shown_; }
  bool ShowsUnicode() const override { return utf8_; }

  void Restore() override {
    if (restored_) return;
    restored_ = true;
    if (!cursor_reset_.empty()) putp(cursor_reset_.c_str());
    curs_set(1);
    endwin();
    SendNow(mouse_off_);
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
        if (pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(PcToAnsi(fg)),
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

  // The mouse as the terminal reports it: left-button presses come as SGR or X10 reports
  // among the keys, for the key decoder. The terminal's own switch (terminfo XM) is used
  // when it has one, else the X10 one of the terminals that report the mouse (kmous; and
  // every xterm). On the Linux console the mouse server gpm sends its reports the same way
  // once an X10 switch is seen, so curses' gpm client is not needed.
  void SetUpMouse() {
    std::string xm = Capability("XM");
    const char* term = std::getenv("TERM");
    if (!xm.empty()) {
      mouse_on_ = tiparm(xm.c_str(), 1);
      mouse_off_ = tiparm(xm.c_str(), 0);
    } else if (!Capability("kmous").empty() ||
               (term != nullptr && std::strstr(term, "xterm") != nullptr)) {
      mouse_on_ = "\x1b[?1000h";
      mouse_off_ = "\x1b[?1000l";
    }
  }

  // The bytes and modes that end the program's use of the terminal, as Restore() does,
  // for a crash.
  void MakeCrashReset(TerminalReset& reset) const {
    reset = TerminalReset{};
    reset.modes_fd = STDIN_FILENO;
    reset.out_fd = STDOUT_FILENO;
    reset.has_modes = have_shell_modes_;
    if (have_shell_modes_) reset.modes = shell_modes_;
    AddResetBytes(reset, mouse_off_);
    AddResetBytes(reset, cursor_reset_);
    AddResetBytes(reset, Capability("sgr0"));
    AddResetBytes(reset, Capability("cnorm"));
    if (alternate_screen_) {
      AddResetBytes(reset, Capability("rmcup"));
    } else {
      std::string cup = Capability("cup");
      if (!cup.empty()) AddResetBytes(reset, tiparm(cup.c_str(), Screen::kRows - 1, 0));
    }
  }

  static bool HasCapability(const char* name) { return !Capability(name).empty(); }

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

  // True once when the terminal's size differs from the one last seen.
  bool SizeChanged() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
      return false;
    if (ws.ws_row == known_rows_ && ws.ws_col == known_cols_) return false;
    known_rows_ = ws.ws_row;
    known_cols_ = ws.ws_col;
    return true;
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
    screen_shown_ = true;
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
    if (e.kind == InputEvent::Kind::kNone) return;
    // A press outside the 80 x 25 screen (on a larger terminal) is on no cell of the program.
    if (e.kind == InputEvent::Kind::kMousePress &&
        (e.col > Screen::kCols || e.row > Screen::kRows)) {
      return;
    }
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

  static void SendNow(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  enum class Read { kBytes, kNothing, kHungUp };

  // Waits at most wait_ms for input and appends what the terminal sent to pending_.
  // kNothing on a timeout or a signal.
  Read ReadBytes(int wait_ms) {
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&pfd, 1, wait_ms);
    if (ready <= 0) return Read::kNothing;
    char buffer[256];
    ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      AppendInput(std::string_view(buffer, static_cast<std::size_t>(got)));
      return Read::kBytes;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Read::kNothing;
    return Read::kHungUp;
  }

  // The decoder reads UTF-8; outside a UTF-8 locale a byte above 127 is a character of the
  // locale's own single-byte set and is handed on as UTF-8.
  void AppendInput(std::string_view bytes) {
    if (utf8_) {
      pending_.append(bytes);
      return;
    }
    for (char c : bytes) {
      unsigned char b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        pending_.push_back(c);
        continue;
      }
      wint_t wc = btowc(b);
      if (wc != WEOF) AppendUtf8(static_cast<char32_t>(wc), pending_);
    }
  }

  // Turns pending_ into events. A sequence that has begun waits a moment for the rest of
  // its bytes, which a terminal sends at once; what has not come by then is taken as typed.
  void DecodeInput() {
    bool final = false;
    for (;;) {
      decoded_.clear();
      pending_.erase(0, DecodeKeys(pending_, final, decoded_));
      for (const InputEvent& e : decoded_) Push(e);
      if (pending_.empty()) return;
      final = pending_.size() > kLongestSequence || ReadBytes(kSequenceWaitMs) != Read::kBytes;
    }
  }

  SCREEN* screen_;
  bool (*interrupted_)();
  bool utf8_ = false;
  bool alternate_screen_ = false;
  ColourMode colour_mode_ = ColourMode::kNone;
  std::string cursor_style_;
  std::string cursor_reset_;
  std::string mouse_on_;
  std::string mouse_off_;
  termios shell_modes_{};
  bool have_shell_modes_ = false;
  int known_rows_ = 0;
  int known_cols_ = 0;
  SystemClock clock_;
  std::string pending_;  // bytes read and not yet decoded
  std::vector<InputEvent> decoded_;
  Screen model_;
  bool have_model_ = false;
  std::array<Cell, Screen::kCells> shown_{};
  bool valid_ = false;
  bool notice_shown_ = false;
  bool screen_shown_ = false;  // the program's screen has been drawn (not only the notice)
  CursorShape shown_shape_ = CursorShape::kNormal;
  bool shown_shape_valid_ = false;
  std::deque<InputEvent> queue_;
  bool restored_ = false;
};

}  // namespace

std::unique_ptr<Terminal> StartNcursesTerminal(bool (*interrupted)(), std::string* error,
                                               TerminalReset* crash_reset) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (error != nullptr) *error = "standard input and output must be a terminal";
    return nullptr;
  }
  // Only the character type: ncurses needs it for UTF-8; everything else stays "C".
  std::setlocale(LC_CTYPE, "");
  // The modes as the user had them, before curses changes them.
  termios shell_modes{};
  bool have_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    if (error != nullptr) {
      const char* term = std::getenv("TERM");
      *error =
          std::string("cannot use the terminal type \"") + (term != nullptr ? term : "") + "\"";
    }
    return nullptr;
  }
  set_term(screen);
  return std::make_unique<NcursesTerminal>(screen, interrupted, have_modes ? &shell_modes : nullptr,
                                           crash_reset);
}

}  // namespace zelk::platform
