#ifndef ZELK_FILEBLOCK_FILE_NAMES_H_
#define ZELK_FILEBLOCK_FILE_NAMES_H_

// How the engine forms file names from a fileblock name. Both "\" and "/" separate directories.

#include <string>
#include <string_view>

#include "common/file_names.h"

namespace zelk::fileblock {

constexpr std::size_t kMaxFileblockNameLength = 128;

// The first 128 characters of `name`, with every space removed.
std::string CleanFileblockName(std::string_view name);

// The part before the first ';' names the data and dialog files, the part after it (up to a
// second ';') the index file; without ';' both are the whole name.
struct FileblockNames {
  std::string data;
  std::string index;
};
FileblockNames SplitFileblockName(std::string_view name);

// The name of one of the fileblock's files: `name` with `extension` forced as
// common/file_names.h does it: ("DEMO", "DAT") -> "DEMO.DAT", ("..\DEMO", "IX") -> "..\DEMO.IX".
inline std::string MakeFileName(std::string_view name, std::string_view extension) {
  return WithExtension(name, extension);
}

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_FILE_NAMES_H_
