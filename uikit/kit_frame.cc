/*
 * Draws the frame and blank body of a text-mode window on the console and answers where its top
 * rows and close icon lie. DrawKitFrame paints border and body first, then the title, then the
 * icon, each over what is already there. The other two functions repeat its geometry, so a change
 * to one must be matched in the others.
 */
#include "uikit/kit_frame.h"

#include <string>

#include "common/box_chars.h"
#include "common/console.h"
#include "common/shortened_path.h"

namespace zelk::uikit {
namespace {

// The kit's frame styles (see kit_frame.h), numbered as the kit numbers them.
constexpr BoxChars kStyles[7] = {
    box::kBlank,  box::kSingle, box::kDouble, box::kDoubleVertical, box::kDoubleHorizontal,
    box::kDouble, box::kSingle,
};

// A window narrower than two columns gives a negative count, which cast to size_t would ask for a
// huge string.
std::string Repeat(std::uint8_t ch, int count) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), static_cast<char>(ch))
                   : std::string();
}

}  // namespace

int FrameTopRows(int style) { return style == kKitFrameTitleBar ? 3 : 1; }

// With x1 at 10 the icon covers columns 12 to 14.
bool OnCloseIcon(const KitRect& rect, int col, int row) {
  int first = rect.x1 + kCloseIconOffset;
  return row == rect.y1 && col >= first && col < first + kCloseIconWidth;
}

void DrawKitFrame(const KitRect& rect, int style, const KitColours& colours, std::string_view title,
                  bool close_icon) {
  // A style outside the table falls back to single lines.
  const BoxChars& f = kStyles[(style >= 0 && style <= 6) ? style : 1];
  int inner = rect.width() - 2;
  con_write_at(std::string(1, static_cast<char>(f.top_left)) + Repeat(f.horizontal, inner) +
                   std::string(1, static_cast<char>(f.top_right)),
               rect.y1, rect.x1, colours.border);
  for (int row = rect.y1 + 1; row < rect.y2; ++row) {
    con_write_at(std::string(1, static_cast<char>(f.vertical)), row, rect.x1, colours.border);
    con_fill(rect.x1 + 1, row, rect.x2 - 1, row, ' ', colours.body);
    con_write_at(std::string(1, static_cast<char>(f.vertical)), row, rect.x2, colours.border);
  }
  con_write_at(std::string(1, static_cast<char>(f.bottom_left)) + Repeat(f.horizontal, inner) +
                   std::string(1, static_cast<char>(f.bottom_right)),
               rect.y2, rect.x1, colours.border);

  // Room for the title: on the border it keeps clear of the corners and the close icon.
  int reserved = close_icon ? kCloseIconOffset + kCloseIconWidth : 1;
  std::string_view text = title;
  // Four rows are the least that hold top border, title, rule and bottom border; a lower window
  // gets its title on the border.
  if (style == kKitFrameTitleBar && rect.height() >= 4) {
    int room = inner;
    if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<std::size_t>(room));
    int col = rect.x1 + 1 + (inner - static_cast<int>(text.size())) / 2;
    con_write_at(text, rect.y1 + 1, col, colours.title);
    con_write_at("\xC6" + Repeat(0xCD, inner) + "\xB5", rect.y1 + 2, rect.x1, colours.border);
  } else if (!text.empty()) {
    // Reserving both sides alike keeps the title centred: at width 40 the icon makes reserved 5
    // and room 28, so the text starts at x1 + 6 or later.
    int room = rect.width() - 2 * reserved - 2;
    if (room > 0) {
      // A long title (a path) keeps its end, which names the file.
      const std::string shown = ShortenedPath(text, static_cast<std::size_t>(room));
      text = shown;
      int col = rect.x1 + (rect.width() - static_cast<int>(text.size())) / 2;
      con_write_at(text, rect.y1, col, colours.title);
    }
  }
  if (close_icon) con_write_at("[\xFE]", rect.y1, rect.x1 + kCloseIconOffset, colours.icons);
}

}  // namespace zelk::uikit
