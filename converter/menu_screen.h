#ifndef ZELK_CONVERTER_MENU_SCREEN_H_
#define ZELK_CONVERTER_MENU_SCREEN_H_

#include <span>
#include <string_view>

#include "converter/layouts.h"

namespace zelk::converter {

// The menu items' numbers: the layouts from 1 in the table's order, then the viewer and the
// way out.
inline const int kMenuView = static_cast<int>(Layouts().size()) + 1;
inline const int kMenuQuit = kMenuView + 1;

// Builds the "Input File Type" menu anew, with "QUIT to DOS" highlighted, and runs it until
// an item is chosen (Esc does nothing): returns the item's number (1 to kMenuQuit).
int RunInputTypeMenu();

// The layout name of a layout's menu item ("ABI-INFORM" for item 1); empty for the others.
std::string_view InputTypeOfItem(int item);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_MENU_SCREEN_H_
