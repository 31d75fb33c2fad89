/*
 * Shows the input type menu from one table and turns a chosen item's number back into a layout
 * name. An item's number is its table position plus one, so the table's order and the MenuItem
 * values must change together.
 */
#include "converter/menu_screen.h"

#include "common/console.h"
#include "uikit/menu.h"

namespace zelk::converter {
namespace {

struct MenuEntry {
  const char* text;  // 42 characters shown, the hot letter between tildes
  int hot_key;
  const char* input_type;
};

constexpr MenuEntry kEntries[] = {
    {"  ~A~  ABI-Inform                         ", 'A', "ABI-INFORM"},
    {"  ~E~  Eric                               ", 'E', "ERIC"},
    {"  ~P~  PsychInfo                          ", 'P', "PSYCHINFO"},
    {"  ~M~  Medline                            ", 'M', "MEDLINE"},
    {"  ~V~  View a file (*.DOC *.TXT *.ZEX *.) ", 'V', ""},
    {"  ~Q~  QUIT to DOS                        ", 'Q', ""},
};

}  // namespace

const char* InputTypeOfItem(int item) {
  // The range test keeps item - 1 inside the table: item 4 reads kEntries[3], "MEDLINE", while 0
  // or 7 never gets as far as the index.
  if (item < kMenuAbiInform || item > kMenuMedline) return "";
  return kEntries[item - 1].input_type;
}

int RunInputTypeMenu() {
  uikit::Menu menu;
  int number = 1;
  for (const MenuEntry& entry : kEntries) menu.AddItem(entry.text, number++, entry.hot_key);
  menu.SetAllowEsc(false);
  menu.SetFrame(6, "Input File Type");
  menu.SetActive(kMenuQuit);
  menu.SetPosition(20, 14);
  if (!con_colour_display()) menu.SetItemColours(0x07, 0x0F, 0x0F, 0x70, 0x08);
  menu.SetGap(1);
  menu.SetCloseIcon(false);
  return menu.Run();
}

}  // namespace zelk::converter
