#ifndef ZELK_CONVERTER_MENU_SCREEN_H_
#define ZELK_CONVERTER_MENU_SCREEN_H_

namespace zelk::converter {

// The menu items' numbers.
enum MenuItem { kMenuAbiInform = 1, kMenuEric, kMenuPsychInfo, kMenuMedline, kMenuView, kMenuQuit };

// Builds the "Input File Type" menu anew, with "QUIT to DOS" highlighted, and runs it until
// an item is chosen (Esc does nothing): returns the item's number (1 to 6).
int RunInputTypeMenu();

// The layout name of a menu item 1 to 4 ("ABI-INFORM", "ERIC", "PSYCHINFO", "MEDLINE").
const char* InputTypeOfItem(int item);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_MENU_SCREEN_H_
