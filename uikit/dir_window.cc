/*
 * Shows a framed list of the files in the current directory and lets the user pick one by key or
 * mouse. Run lists the directory, saves the cells under the window, then alternates between
 * drawing and reading one key code until a key or click ends it; a ListCursor holds the highlight
 * and the scroll position. The result stays in chosen_ and last_key_, and the window stays on
 * screen until Remove puts the saved cells back.
 */
#include "uikit/dir_window.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "common/console.h"
#include "common/file_seam.h"
#include "common/shortened_path.h"
#include "common/utf8_to_cp437.h"
#include "platform/key_codes.h"
#include "platform/terminal.h"
#include "uikit/list_cursor.h"

namespace zelk::uikit {
namespace {

namespace keys = platform::keys;
constexpr std::string_view kNoFiles = "No matching files found";

// The directory listed: the current one, or "." when the system cannot tell its name.
std::string ListedDirectory() {
  std::string path;
  return CurrentDirectory(&path) ? path : std::string(".");
}

// The bar is the body's colours swapped.
std::uint8_t BarAttr(std::uint8_t body) {
  // 0x17 gives 0x71: each colour keeps its low three bits, so the bright bit of the foreground is
  // dropped and 0x1F gives 0x71 as well.
  return static_cast<std::uint8_t>(((body & 0x07) << 4) | ((body >> 4) & 0x07));
}

// " name...  size  date time", `width` columns.
std::string EntryLine(const FileEntry& file, int width) {
  char details[96];
  std::time_t when = static_cast<std::time_t>(file.mtime);
  std::tm local{};
  localtime_r(&when, &local);
  std::snprintf(details, sizeof details, " %10lld  %04d-%02d-%02d %02d:%02d",
                static_cast<long long>(file.size), local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  // The details take 29 cells while the size has at most ten digits, so at width 73 the name gets
  // 73 - 1 - 29 - 1 = 42; the last blank comes from the final resize.
  int name_room = width - 1 - static_cast<int>(std::string_view(details).size()) - 1;
  std::string line = " ";
  std::string name = Cp437FromUtf8(file.name);  // a UTF-8 name shown in the PC set
  if (name_room > 0) {
    if (static_cast<int>(name.size()) > name_room) name.resize(static_cast<std::size_t>(name_room));
    name.resize(static_cast<std::size_t>(name_room), ' ');
    line += name;
    line += details;
  } else {
    line += name;
  }
  line.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return line;
}

}  // namespace

void DirWindow::Draw(int top, int current) {
  std::string title = has_title_ ? title_ : " " + directory_ + "/" + masks_ + " ";
  DrawKitFrame(rect_, style_, colours_, title, /*close_icon=*/true);
  int width = rect_.width() - 2;
  // The bottom border names the directory listed.
  // A long directory keeps its end behind "...", a blank each side and clear of the corners.
  const int room = width - 5;
  if (room > 3) {
    const std::string where =
        " " + ShortenedPath(Cp437FromUtf8(directory_), static_cast<std::size_t>(room)) + " ";
    con_write_at(where, rect_.y2, rect_.x1 + 2, colours_.title);
  }
  for (int r = 0; r < ListRows(); ++r) {
    int index = top + r;
    int row = rect_.y1 + 1 + r;
    if (files_.empty()) {
      if (r == 0) {
        std::string line = " " + std::string(kNoFiles);
        line.resize(static_cast<std::size_t>(width), ' ');
        con_write_at(line, row, rect_.x1 + 1, BarAttr(colours_.body));
      }
      continue;
    }
    if (index >= static_cast<int>(files_.size())) break;
    std::uint8_t attr = index == current ? BarAttr(colours_.body) : colours_.body;
    con_write_at(EntryLine(files_[static_cast<std::size_t>(index)], width), row, rect_.x1 + 1,
                 attr);
  }
}

int DirWindow::Run() {
  directory_ = ListedDirectory();
  files_ = ListMatchingFiles(directory_, masks_, sort_by_name_);
  // Cleared first, so that a second Run ended by Esc does not report the file chosen before.
  chosen_.clear();
  last_key_ = 0;
  // Must come before the first Draw, or Remove would put back the window itself.
  under_.Save(rect_.x1, rect_.y1, rect_.x2, rect_.y2);
  ListCursor cursor(static_cast<int>(files_.size()), std::max(ListRows(), 1), /*wrap=*/false);
  platform::CursorShape shape = con_cursor_shape();
  con_cursor_hidden();
  // The range check leaves chosen_ empty for an empty list. In the root directory no second slash
  // is added: "/" and "a.txt" give "/a.txt".
  auto choose = [&](int index) {
    if (index >= 0 && index < static_cast<int>(files_.size())) {
      chosen_ = directory_ + (directory_.ends_with('/') ? "" : "/") +
                files_[static_cast<std::size_t>(index)].name;
    }
  };
  for (;;) {
    Draw(cursor.top(), cursor.current());
    int key = con_read_code();
    if (key == keys::kUp) {
      cursor.Up();
    } else if (key == keys::kDown) {
      cursor.Down();
    } else if (key == keys::kHome) {
      cursor.Home();
    } else if (key == keys::kEnd) {
      cursor.End();
    } else if (key == keys::kPgUp) {
      cursor.PageUp();
    } else if (key == keys::kPgDn) {
      cursor.PageDown();
    } else if (key == keys::kEnter || key == keys::kF10) {
      last_key_ = key;
      choose(cursor.current());
      break;
    } else if (key == keys::kEsc) {
      last_key_ = key;
      break;
    } else if (key == keys::kClick || key == keys::kDoubleClick) {
      int col = con_mouse_col();
      int row = con_mouse_row();
      // Tested first because the icon is on the top border, outside the list rows.
      if (OnCloseIcon(rect_, col, row)) {
        last_key_ = keys::kCloseIcon;
        break;
      }
      if (col <= rect_.x1 || col >= rect_.x2) continue;
      // Row 4 in a window whose top border is row 3 gives 0, the first list row; a click on that
      // border gives -1.
      int view_row = row - rect_.y1 - 1;
      if (files_.empty()) {
        if (view_row == 0) {
          last_key_ = key;
          break;
        }
        continue;
      }
      int entry = cursor.EntryAtRow(view_row);
      if (entry >= 0) {
        cursor.Set(entry);
        last_key_ = key;
        choose(entry);
        break;
      }
    }
  }
  // Moves the bar on screen to a clicked entry, since the loop ended before its next Draw.
  Draw(cursor.top(), cursor.current());
  con_set_cursor_shape(shape);
  return last_key_;
}

}  // namespace zelk::uikit
