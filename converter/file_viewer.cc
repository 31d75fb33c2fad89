#include "converter/file_viewer.h"

#include <string>

#include "common/console.h"
#include "common/file_seam.h"
#include "common/window_kit.h"
#include "converter/front_end_state.h"
#include "converter/pick_file.h"
#include "uikit/browse_window.h"

namespace zelk::converter {

const std::string_view kViewerKeyLine =
    " F5 = Toggle ZOOM   PgUp/PgDn      CTRL PgUp/PgDn - top/bottom      ESC = Close ";

void ViewFile(FrontEndState& state) {
  // The file is looked up and shown under its whole name; ViewFileName keeps 255 characters.
  std::string chosen = PickFile("*.DOC *.TXT *.ZEX *.", " Select file to view ");
  state.ViewFileName = chosen;
  if (FileExists(chosen)) {
    win_put_text(25, 1, kViewerKeyLine, 0x30);
    BrowseFile(chosen, kVideoModeColourText);
  }
  RestoreBottomRow();
}

bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  FileStatus info;
  if (!GetFileStatus(std::string(name), &info)) return false;
  // A FIFO or a device is no file to show: reading it would wait for its writer.
  return !S_ISDIR(info.mode) && !S_ISFIFO(info.mode) && !S_ISCHR(info.mode) && !S_ISBLK(info.mode);
}

void BrowseFile(std::string_view name, int mode) {
  uikit::BrowseWindow browse;
  browse.LoadFile(std::string(name));
  if (con_colour_display() && mode != kVideoModeMonochrome) {
    browse.SetColours({0x17, 0x17, 0x1F, 0x1F});
  } else {
    browse.SetColours({0x07, 0x0F, 0x0F, 0x70});
  }
  browse.SetCoords(3, 2, 77, 22);
  browse.SetFrameStyle(uikit::kKitFrameDoubleSides);
  browse.Run();
  browse.Remove();
}

}  // namespace zelk::converter
