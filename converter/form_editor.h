#ifndef ZELK_CONVERTER_FORM_EDITOR_H_
#define ZELK_CONVERTER_FORM_EDITOR_H_

// Fixed-width entry fields anywhere on the text screen. A form is a list of fields, each
// bound to a string of the caller; Form::Run lets the user edit them one after the other with
// the line-editing keys and moves between them with Enter and the cursor keys. Only the
// fields are drawn; prompts and frames are the caller's.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/short_string.h"

namespace zelk::converter {

// A form: its settings and its fields.
class Form {
 public:
  // A form with these settings and no field yet.
  explicit Form(std::uint8_t editing_attr = 0x70, std::uint8_t normal_attr = 0x07,
                char fill_char = ' ', bool esc_allowed = true)
      : settings_{editing_attr, normal_attr, fill_char, esc_allowed} {}

  // Appends a field (at most 255 per form; more are ignored) at a 1-based screen column and
  // row, `width` cells wide (1 to 255). Kind 1: the variable keeps its value and the result
  // is not trimmed; 2: keeps its value, result trimmed; 3 and above: the variable is emptied
  // now, result trimmed. Class: 'U' any character, a to z made capitals; 'L' any character as
  // typed; 'N' only "1234567890."; 'F' (a file name) any character that has a form in the
  // locale's encoding of names, the others refused with a beep; any other: no typed character
  // is taken.
  // The variable must outlive the form.
  void AddField(int column, int row, int width, int kind, Str255& variable, char field_class);

  // Edits the fields, starting at the first, until the form is finished: Enter on the last
  // field, PgDn (337), or Esc (27) when allowed. Enter and Down go to the next field (from the
  // last to the first), Up to the previous one (from the first to the last), PgUp edits the
  // same field again. `last_key` receives the key that finished the form. Afterwards the text
  // attribute is the normal attribute and the text area the whole screen. With no field
  // added it returns at once with last_key 0. A form may be run again.
  void Run(std::int16_t& last_key);

  struct Settings {
    std::uint8_t editing_attr;
    std::uint8_t normal_attr;
    char fill_char;
    bool esc_allowed;
  };
  struct Field {
    int column;
    int row;
    int width;
    int kind;
    Str255* variable;
    char field_class;
  };

 private:
  Settings settings_;
  std::vector<Field> fields_;
};

// Removes blanks (code 32) at both ends.
void TrimBlanks(Str255& text);
std::string_view TrimBlanks(std::string_view text);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_FORM_EDITOR_H_
