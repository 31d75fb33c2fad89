/*
 * Shows a file window with its key line on row 25 and returns the chosen name, or an empty string
 * when the user leaves without choosing.
 */
#include "converter/pick_file.h"

#include <string>

#include "common/window_kit.h"
#include "converter/front_end_state.h"
#include "platform/key_codes.h"
#include "uikit/dir_window.h"

namespace zelk::converter {

const std::string_view kPickFileKeyLine =
    " \x1B\x18\x19\x1A = move highlight bar     Esc = exit     Return/Double Click = select file ";

std::string PickFile(std::string_view masks, std::string_view title) {
  uikit::DirWindow dir;
  dir.SetColours({0x17, 0x17, 0x1F, 0x1F});
  dir.SetCoords(4, 3, 78, 20);
  dir.SetFrameStyle(uikit::kKitFrameDoubleSides);
  win_put_text(25, 1, kPickFileKeyLine, 0x30);
  dir.SetMasks(masks);  // hidden and system files too, no directories
  dir.SetTitle(title);
  dir.SortByName();
  dir.Run();
  dir.Remove();
  std::string name = dir.ChosenName();
  // The last key, not an empty name, tells whether the user gave up.
  int key = dir.LastKey();
  if (key == platform::keys::kEsc || key == platform::keys::kCloseIcon) {
    // Done only on leaving; after a choice this function does not wipe the key line.
    RestoreBottomRow();
    return std::string();
  }
  return name;
}

}  // namespace zelk::converter
