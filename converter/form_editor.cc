#include "converter/form_editor.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/console.h"
#include "common/cp437_case.h"
#include "common/typed_names.h"
#include "platform/terminal.h"

namespace zelk::converter {
namespace {

namespace keys = platform::keys;

using Field = Form::Field;

constexpr std::size_t kMaxFields = 255;

// The edit buffer: the visible cells 1..width and the cells behind them. An insertion in a
// full field pushes its last character one cell behind the field, and the cursor can stand
// a cell or two behind it, so the buffer has room beyond the 255 cells of the widest field.
constexpr int kBufferCells = 262;
constexpr int kMaxResult = 258;

class FieldEditor {
 public:
  FieldEditor(const Field& field, const Form::Settings& settings)
      : field_(field), settings_(settings) {}

  // Edits the field and stores the result in its variable; returns the key that ended it.
  int Run() {
    insert_ = false;
    attr_ = settings_.editing_attr;
    cursor_ = 1;
    con_set_area(1, 1, platform::Screen::kCols, platform::Screen::kRows);
    const Str255 old_value = *field_.variable;
    buffer_.fill(static_cast<std::uint8_t>(settings_.fill_char));
    for (std::size_t i = 0; i < old_value.size(); ++i) buffer_[i + 1] = old_value.at1(i + 1);
    length_ = static_cast<int>(old_value.size());
    // The result never grows past the field (or past an old value that was longer): the
    // cursor may stand one cell behind a full field, and that cell is not part of the text.
    length_limit_ = std::max(field_.width, length_);
    Show();

    int key;
    for (;;) {
      key = ReadCode();
      bool done = Act(key);
      if (key == keys::kEsc && !settings_.esc_allowed) done = false;
      if (insert_) {
        con_cursor_block();
      } else {
        con_cursor_normal();
      }
      // Also after a typed character: the cursor waits on the cell the next one goes to.
      PlaceCursor();
      if (done) break;
    }

    attr_ = settings_.normal_attr;
    Show();
    Str255 result;
    int length = std::min(length_, kMaxResult);
    for (int i = 1; i <= length; ++i) result.push_back(static_cast<char>(buffer_[i]));
    if (field_.kind >= 2) TrimBlanks(result);
    *field_.variable = result;
    return key;
  }

 private:
  static int ReadCode() {
    int c = con_read_key();
    if (c == 0) return 256 + con_read_key();
    return c;
  }

  // Returns true when the key ends the field.
  bool Act(int key) {
    switch (key) {
      case keys::kBackspace:
        if (cursor_ > 1) DeleteBefore();
        return false;
      case keys::kEsc:
      case keys::kEnter:
      case keys::kUp:
      case keys::kPgUp:
      case keys::kDown:
      case keys::kPgDn:
        return true;
      case keys::kHome:
        cursor_ = 1;
        return false;
      case keys::kLeft:
        if (cursor_ > 1) --cursor_;
        return false;
      case keys::kRight:
        if (cursor_ < field_.width) ++cursor_;
        return false;
      case keys::kEnd:
        cursor_ = std::min(length_ + 1, kMaxResult);
        return false;
      case keys::kIns:
        insert_ = !insert_;
        return false;
      case keys::kDel:
        DeleteUnder();
        return false;
      default:
        if (key >= 28 && key <= 255) Type(static_cast<std::uint8_t>(key));
        return false;
    }
  }

  bool Accepts(std::uint8_t& c) const {
    switch (field_.field_class) {
      case 'U':
        c = static_cast<std::uint8_t>(UpperAscii(c));
        return true;
      case 'L':
        return true;
      case 'N':
        return (c >= '0' && c <= '9') || c == '.';
      case 'F':
        if (TypedNameTakes(c)) return true;
        // Unlike a key the class never takes, this one looks typable: say it was refused.
        con_tone(880);
        con_silence();
        return false;
      default:
        return false;
    }
  }

  void Type(std::uint8_t c) {
    if (cursor_ > field_.width) return;
    if (!Accepts(c)) return;
    if (insert_) {
      buffer_[field_.width + 1] = buffer_[field_.width];
      for (int i = field_.width; i > cursor_; --i) buffer_[i] = buffer_[i - 1];
      if (length_ < field_.width) ++length_;
    }
    buffer_[cursor_] = c;
    Show();
    ++cursor_;
  }

  void DeleteBefore() {
    if (cursor_ - 1 <= length_) {
      for (int i = cursor_ - 1; i <= length_ && i + 1 < kBufferCells; ++i)
        buffer_[i] = buffer_[i + 1];
    }
    length_ = std::max(length_ - 1, 0);
    --cursor_;
    Show();
  }

  // The cells behind the cursor move one to the left; the result does not get shorter.
  void DeleteUnder() {
    ++cursor_;
    DeleteBefore();
    length_ = std::min(length_ + 1, length_limit_);
  }

  void Show() {
    con_set_text_attr(attr_);
    con_write_at(std::string_view(reinterpret_cast<const char*>(&buffer_[1]), field_.width),
                 field_.row, field_.column, attr_);
    if (length_ < cursor_) length_ = std::min(cursor_, length_limit_);
    PlaceCursor();
  }

  void PlaceCursor() const { con_set_cursor_abs(field_.column + cursor_ - 1, field_.row); }

  const Field& field_;
  const Form::Settings& settings_;
  std::array<std::uint8_t, kBufferCells + 1> buffer_{};  // index 0 unused: cells count from 1
  int cursor_ = 1;                                       // the cell the cursor stands on, from 1
  int length_ = 0;  // the cells of buffer_ that hold the result
  int length_limit_ = 1;
  bool insert_ = false;
  std::uint8_t attr_ = 0x70;
};

}  // namespace

void Form::AddField(int column, int row, int width, int kind, Str255& variable, char field_class) {
  if (fields_.size() >= kMaxFields) return;
  width = std::clamp(width, 1, 255);
  fields_.push_back({column, row, width, kind, &variable, field_class});
  if (kind >= 3) variable.clear();
}

void Form::Run(std::int16_t& last_key) {
  if (fields_.empty()) {
    last_key = 0;
    return;
  }
  const int count = static_cast<int>(fields_.size());
  int current = 0;
  for (;;) {
    int key = FieldEditor(fields_[current], settings_).Run();
    if ((current == count - 1 && key == keys::kEnter) || key == keys::kPgDn || key == keys::kEsc) {
      last_key = static_cast<std::int16_t>(key);
      return;
    }
    if (key == keys::kEnter || key == keys::kDown) {
      current = (current + 1) % count;
    } else if (key == keys::kUp) {
      current = (current + count - 1) % count;
    }
  }
}

void TrimBlanks(Str255& text) { text = TrimBlanks(text.view()); }

std::string_view TrimBlanks(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  std::size_t end = text.size();
  while (end > start && text[end - 1] == ' ') --end;
  return text.substr(start, end - start);
}

}  // namespace zelk::converter
