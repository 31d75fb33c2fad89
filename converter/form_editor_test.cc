#include "converter/form_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/console.h"
#include "common/testing/console_test_scope.h"
#include "common/testing/ctype_locale.h"
#include "platform/terminal.h"

namespace zelk::converter {
namespace {

namespace keys = platform::keys;
using testing::ConsoleTestScope;

constexpr int kHome = keys::kHome, kEnd = keys::kEnd, kLeft = keys::kLeft, kRight = keys::kRight;
constexpr int kIns = keys::kIns, kDel = keys::kDel, kUp = keys::kUp, kDown = keys::kDown;
constexpr int kPgUp = keys::kPgUp, kPgDn = keys::kPgDn, kEnter = 13, kEsc = 27, kBs = 8;

struct EditCase {
  const char* name;
  int width;
  int kind;
  char field_class;
  const char* old_value;
  std::vector<int> keys;  // the last one must end the form
  const char* result;
};

// Runs a one-field form at column 10, row 5 with the default settings.
std::string RunOne(ConsoleTestScope& scope, const EditCase& c, std::int16_t& last_key) {
  Str255 value(c.old_value);
  Form form;
  form.AddField(10, 5, c.width, c.kind, value, c.field_class);
  for (int k : c.keys) scope.term().PushKey(k);
  form.Run(last_key);
  return value.str();
}

TEST(FormEditorTest, EditingOneField) {
  const EditCase cases[] = {
      {"nothing typed, kind 3", 8, 3, 'L', "old", {kEnter}, ""},
      {"nothing typed, kind 1: one fill character", 8, 1, 'L', "", {kEnter}, " "},
      {"old value kept, kind 2 trimmed", 8, 2, 'L', "  ab ", {kEnter}, "ab"},
      {"old value kept, kind 1 untrimmed", 8, 1, 'L', " ab ", {kEnter}, " ab "},
      {"typing overwrites", 8, 1, 'L', "ABCDEFGH", {'x', 'y', kEnter}, "xyCDEFGH"},
      {"abc, Home, Del", 8, 3, 'L', "", {'a', 'b', 'c', kHome, kDel, kEnter}, "bc"},
      {"insert at cell 1 of a full field", 8, 1, 'L', "ABCDEFGH", {kIns, 'x', kEnter}, "xABCDEFG"},
      {"the pushed-out character comes back on delete",
       8,
       1,
       'L',
       "ABCDEFGH",
       {kIns, 'x', kHome, kDel, kEnter},
       "ABCDEFGH"},
      {"insert in the middle", 8, 3, 'L', "", {'a', 'c', kLeft, kIns, 'b', kEnter}, "abc"},
      {"insert toggles off again", 8, 1, 'L', "abcd", {kIns, kIns, 'X', kEnter}, "Xbcd"},
      {"End in a full field refuses typing",
       8,
       1,
       'L',
       "ABCDEFGH",
       {kEnd, 'z', kEnter},
       "ABCDEFGH"},
      {"End then type appends", 8, 3, 'L', "", {'a', 'b', kHome, kEnd, 'c', kEnter}, "abc"},
      {"typing stops at the last cell",
       4,
       3,
       'L',
       "",
       {'a', 'b', 'c', 'd', 'e', 'f', kEnter},
       "abcd"},
      {"Right stops at the last cell",
       4,
       1,
       'L',
       "",
       {kRight, kRight, kRight, kRight, kRight, 'z', kEnter},
       "   z"},
      {"backspace", 8, 3, 'L', "", {'a', 'b', 'c', kBs, kEnter}, "ab"},
      {"backspace in the middle", 8, 3, 'L', "", {'a', 'b', 'c', kLeft, kBs, kEnter}, "ac"},
      {"backspace at cell 1 does nothing", 8, 2, 'L', "ab", {kBs, kEnter}, "ab"},
      {"Del keeps the length, kind 1", 6, 1, 'L', "abcdef", {kRight, kDel, kEnter}, "acdef "},
      {"Del brings back text behind the field", 4, 1, 'L', "abcdef", {kDel, kEnter}, "bcdef "},
      {"class U makes capitals", 8, 3, 'U', "", {'a', 'b', 'c', '1', 0x82, kEnter}, "ABC1\x82"},
      {"class L keeps case", 8, 3, 'L', "", {'a', 'B', kEnter}, "aB"},
      {"class N takes digits and the point",
       8,
       3,
       'N',
       "",
       {'1', 'a', '.', '-', '5', ' ', 'E', kEnter},
       "1.5"},
      {"another class takes nothing", 8, 3, 'X', "", {'a', '1', kEnter}, ""},
      {"control keys ignored", 8, 3, 'L', "", {'a', 1, 9, 26, 'b', kEnter}, "ab"},
      {"PgDn finishes", 8, 3, 'L', "", {'q', kPgDn}, "q"},
      {"Up, Down, PgUp edit the only field again",
       8,
       3,
       'L',
       "",
       {'a', kUp, 'b', kDown, 'c', kPgUp, kEnter},
       "c"},
  };
  for (const EditCase& c : cases) {
    ConsoleTestScope scope;
    std::int16_t last_key = -1;
    EXPECT_EQ(RunOne(scope, c, last_key), c.result) << c.name;
    EXPECT_EQ(last_key, c.keys.back()) << c.name;
  }
}

TEST(FormEditorTest, EscFinishesOnlyWhenAllowed) {
  {
    ConsoleTestScope scope;
    Str255 v("keep");
    Form form(0x70, 0x07, ' ', true);
    form.AddField(1, 1, 6, 2, v, 'L');
    scope.term().PushKeys({'x', kEsc});
    std::int16_t last_key = 0;
    form.Run(last_key);
    EXPECT_EQ(last_key, kEsc);
    EXPECT_EQ(v, "xeep");  // the field's text is taken as it stands
  }
  ConsoleTestScope scope;
  Str255 v;
  Form form(0x70, 0x07, ' ', false);
  form.AddField(1, 1, 6, 3, v, 'L');
  scope.term().PushKeys({'a', kEsc, 'b', kEnter});
  std::int16_t last_key = 0;
  form.Run(last_key);
  EXPECT_EQ(last_key, kEnter);
  EXPECT_EQ(v, "ab");
}

TEST(FormEditorTest, MovingBetweenThreeFields) {
  ConsoleTestScope scope;
  Str255 a, b, c;
  Form form;
  form.AddField(5, 2, 5, 3, a, 'L');
  form.AddField(5, 3, 5, 3, b, 'L');
  form.AddField(5, 4, 5, 3, c, 'L');
  // Up in the first goes to the third; Down in the third to the first; Enter moves on and
  // finishes in the third.
  scope.term().PushKeys({kUp, 'c', kDown, 'a', kEnter, 'b', kEnter, kEnter});
  std::int16_t last_key = 0;
  form.Run(last_key);
  EXPECT_EQ(last_key, kEnter);
  EXPECT_EQ(a, "a");
  EXPECT_EQ(b, "b");
  EXPECT_EQ(c, "c");
}

TEST(FormEditorTest, PgDnFinishesFromAnyField) {
  ConsoleTestScope scope;
  Str255 a("one"), b("two");
  Form form;
  form.AddField(5, 2, 5, 1, a, 'L');
  form.AddField(5, 3, 5, 1, b, 'L');
  scope.term().PushKeys({'O', kPgDn});
  std::int16_t last_key = 0;
  form.Run(last_key);
  EXPECT_EQ(last_key, kPgDn);
  EXPECT_EQ(a, "One");
  EXPECT_EQ(b, "two");  // never edited: untouched and not drawn
  EXPECT_EQ(scope.Text(3, 5, 1, 5), "     ");
}

TEST(FormEditorTest, DrawsTheFieldInEditingThenNormalAttribute) {
  ConsoleTestScope scope;
  Str255 v("ab");
  Form form(0x4E, 0x1F, '_', true);
  form.AddField(20, 7, 6, 1, v, 'L');
  con_set_area(5, 5, 10, 10);
  scope.term().PushKeys({kRight, kIns, 'X'});
  std::int16_t last_key = 0;
  EXPECT_THROW(form.Run(last_key), platform::ScriptExhausted);
  // While editing: the field in the editing attribute, insert shows the block cursor, the
  // cursor waits after the typed character, the area is the whole screen.
  EXPECT_EQ(scope.Text(7, 20, 1, 6), "aXb___");
  EXPECT_EQ(scope.At(20, 7).attr, 0x4E);
  EXPECT_EQ(scope.At(25, 7).attr, 0x4E);
  EXPECT_EQ(scope.At(26, 7).attr, 0x07);
  EXPECT_EQ(con_cursor_shape(), platform::CursorShape::kBlock);
  EXPECT_EQ(con_where_x(), 22);
  EXPECT_EQ(con_where_y(), 7);
  EXPECT_EQ(con_area().x1, 1);
  EXPECT_EQ(con_area().y2, 25);

  // Ended after End: the final show raises the result's length to the cursor cell.
  scope.term().PushKeys({kEnd, kEnter});
  form.Run(last_key);
  EXPECT_EQ(scope.At(20, 7).attr, 0x1F);
  EXPECT_EQ(con_text_attr(), 0x1F);
  EXPECT_EQ(v, "ab_");
}

TEST(FormEditorTest, CursorCellAndShapeAfterEachKey) {
  // A 5-cell field at column 10 holding "abc"; after each key of the script the cursor
  // stands on cell P, as a block while insert is on and as the normal cursor otherwise.
  struct Step {
    int key;
    int col;  // screen column of cell P
    platform::CursorShape shape;
  };
  using platform::CursorShape;
  const Step steps[] = {
      {kIns, 10, CursorShape::kBlock},     // P 1
      {'x', 11, CursorShape::kBlock},      // xabc, P 2
      {kIns, 11, CursorShape::kNormal},    //
      {kEnd, 14, CursorShape::kNormal},    // R 4: P 5
      {kRight, 14, CursorShape::kNormal},  // P is the last cell already
      {kLeft, 13, CursorShape::kNormal},   //
      {kBs, 12, CursorShape::kNormal},     // cell 3 goes: xac, P 3
      {kHome, 10, CursorShape::kNormal},   //
      {kLeft, 10, CursorShape::kNormal},   // P 1 stays
      {kBs, 10, CursorShape::kNormal},     // nothing before cell 1
      {kDel, 10, CursorShape::kNormal},    // ac and a fill cell, P 1
      {'q', 11, CursorShape::kNormal},     //
  };
  const int count = static_cast<int>(std::size(steps));
  for (int n = 1; n <= count; ++n) {
    ConsoleTestScope scope;
    Str255 v("abc");
    Form form;
    form.AddField(10, 5, 5, 1, v, 'L');
    for (int i = 0; i < n; ++i) scope.term().PushKey(steps[i].key);
    std::int16_t last_key = 0;
    EXPECT_THROW(form.Run(last_key), platform::ScriptExhausted);
    const Step& s = steps[n - 1];
    EXPECT_EQ(con_where_x(), s.col) << "after key " << n;
    EXPECT_EQ(con_where_y(), 5) << "after key " << n;
    EXPECT_EQ(con_cursor_shape(), s.shape) << "after key " << n;
  }
  // The whole script, then Enter: the field as it was shown last.
  ConsoleTestScope scope;
  Str255 v("abc");
  Form form;
  form.AddField(10, 5, 5, 1, v, 'L');
  for (const Step& s : steps) scope.term().PushKey(s.key);
  scope.term().PushKey(kEnter);
  std::int16_t last_key = 0;
  form.Run(last_key);
  EXPECT_EQ(v, "qc ");
  EXPECT_EQ(scope.Text(5, 10, 1, 5), "qc   ");
}

TEST(FormEditorTest, WidestFieldWithLongInsertAndDeletes) {
  ConsoleTestScope scope;
  Str255 v(std::string(255, 'a'));
  Form form;
  form.AddField(1, 1, 255, 1, v, 'L');
  scope.term().PushKeys({kEnd, kDel, kDel, kIns, kHome, 'x', kEnd, kDel, kEnter});
  std::int16_t last_key = 0;
  form.Run(last_key);
  EXPECT_EQ(v.size(), 255u);
  EXPECT_EQ(v[0], 'x');
  EXPECT_EQ(v[1], 'a');
}

TEST(FormEditorTest, CursorBehindAFullFieldAddsNothingToTheResult) {
  // With a fill character that trimming does not remove, a cell past the field would show up
  // in the result.
  const std::vector<int> scripts[] = {
      {'a', 'b', 'c', 'd', kEnter},        // the cursor ends behind the field
      {'a', 'b', 'c', 'd', kDel, kEnter},  // Del behind the field
      {'a', 'b', 'c', 'd', kEnd, kDel, kDel, kEnter},
  };
  for (const auto& keys_typed : scripts) {
    ConsoleTestScope scope;
    Str255 v;
    Form form(0x70, 0x07, '.', true);
    form.AddField(1, 1, 4, 3, v, 'L');
    for (int k : keys_typed) scope.term().PushKey(k);
    std::int16_t last_key = 0;
    form.Run(last_key);
    EXPECT_EQ(v, "abcd") << keys_typed.size();
  }
}

TEST(FormEditorTest, FileNameFieldRefusesWhatTheLocaleCannotNameWithABeep) {
  struct Case {
    const char* locale;
    std::vector<int> keys;
    const char* result;
    int beeps;
  };
  const Case cases[] = {
      {"C", {'m', 0x81, 'l', kEnter}, "ml", 1},
      {"C", {'m', 0x81, 0xE1, 'l', kEnter}, "ml", 2},
      {"C", {'a', '.', 'b', '/', '~', kEnter}, "a.b/~", 0},
      {"C.UTF-8", {'m', 0x81, 'l', kEnter}, "m\x81l", 0},
  };
  for (const Case& c : cases) {
    testing::CtypeLocaleScope locale(c.locale);
    if (!locale.ok()) continue;  // a system without the locale
    ConsoleTestScope scope;
    Str255 value;
    Form form;
    form.AddField(10, 5, 8, 3, value, 'F');
    for (int k : c.keys) scope.term().PushKey(k);
    std::int16_t last_key = 0;
    form.Run(last_key);
    EXPECT_EQ(value.str(), c.result) << c.locale << " " << c.result;
    EXPECT_EQ(scope.term().beeps(), c.beeps) << c.locale << " " << c.result;
  }
  // The other classes refuse without a sound, as before.
  ConsoleTestScope scope;
  Str255 value;
  Form form;
  form.AddField(10, 5, 8, 3, value, 'N');
  scope.term().PushKeys({'1', 'x', 0x81, '2', kEnter});
  std::int16_t last_key = 0;
  form.Run(last_key);
  EXPECT_EQ(value.str(), "12");
  EXPECT_EQ(scope.term().beeps(), 0);
}

TEST(FormEditorTest, TrimBlanksOnlyBlanks) {
  Str255 t("  a b \t ");
  TrimBlanks(t);
  EXPECT_EQ(t, "a b \t");
  Str255 e("    ");
  TrimBlanks(e);
  EXPECT_EQ(e, "");
  EXPECT_EQ(TrimBlanks(std::string_view(" x ")), "x");
}

TEST(FormEditorTest, NoFieldsReturnsAtOnce) {
  ConsoleTestScope scope;
  Form form;
  std::int16_t last_key = 5;
  form.Run(last_key);
  EXPECT_EQ(last_key, 0);
}

}  // namespace
}  // namespace zelk::converter
