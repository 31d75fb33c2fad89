/*
 * Builds the input type menu from the layout table and turns a chosen number back into a layout
 * name; both rely on the table's order.
 */
#include "converter/menu_screen.h"

#include "common/console.h"
#include "uikit/menu.h"

namespace zelk::converter {

std::string_view InputTypeOfItem(int item) {
  const std::span<const Layout> layouts = Layouts();
  // Checked before the cast, since item 0 would wrap to a huge index; kMenuView, one past the last
  // layout, also gives "".
  if (item < 1 || item > static_cast<int>(layouts.size())) return "";
  return layouts[static_cast<std::size_t>(item - 1)].name;
}

int RunInputTypeMenu() {
  uikit::Menu menu;
  int number = 1;
  for (const Layout& layout : Layouts()) {
    menu.AddItem(layout.menu_text, number++, layout.menu_letter);
  }
  menu.AddItem("  ~V~  View a file (*.DOC *.TXT *.ZEX *.) ", kMenuView, 'V');
  menu.AddItem("  ~Q~  QUIT to DOS                        ", kMenuQuit, 'Q');
  menu.SetAllowEsc(false);
  menu.SetFrame(uikit::kKitFrameTitleBar, "Input File Type");
  menu.SetActive(kMenuQuit);
  menu.SetPosition(20, 14);
  // Item colours are replaced only on a display without colour.
  if (!con_colour_display()) menu.SetItemColours(0x07, 0x0F, 0x0F, 0x70, 0x08);
  menu.SetGap(1);
  menu.SetCloseIcon(false);
  return menu.Run();
}

}  // namespace zelk::converter
