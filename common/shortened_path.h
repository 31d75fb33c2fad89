#ifndef ZELK_COMMON_SHORTENED_PATH_H_
#define ZELK_COMMON_SHORTENED_PATH_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zelk {

// A path as a screen shows it in a field of `room` cells (one byte per cell, PC text):
// a path that fits is shown whole; a longer one loses its start and begins with "...", so
// that its end, the file name, stays in view. With room for no more than the three dots, the
// dots are cut to the room.
std::string ShortenedPath(std::string_view path, std::size_t room);

}  // namespace zelk

#endif  // ZELK_COMMON_SHORTENED_PATH_H_
