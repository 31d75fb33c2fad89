/*
 * Fits a path to a width by cutting from the left.
 */
#include "common/shortened_path.h"

namespace zelk {

std::string ShortenedPath(std::string_view path, std::size_t room) {
  constexpr std::string_view kDots = "...";
  if (path.size() <= room) return std::string(path);
  // Returning here also keeps the subtraction below from wrapping around.
  if (room <= kDots.size()) return std::string(kDots.substr(0, room));
  std::string shown(kDots);
  // 20 bytes in room 8: substr(15) keeps the last 5.
  shown += path.substr(path.size() - (room - kDots.size()));
  return shown;
}

}  // namespace zelk
