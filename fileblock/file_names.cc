#include "fileblock/file_names.h"

#include "fileblock/engine.h"
#include "fileblock/file_record.h"

namespace zelk::fileblock {

std::string CleanFileblockName(std::string_view name) {
  std::string clean;
  for (char c : name.substr(0, kMaxFileblockNameLength)) {
    if (c != ' ') clean.push_back(c);
  }
  return clean;
}

FileblockNames SplitFileblockName(std::string_view name) {
  const std::size_t semi = name.find(';');
  if (semi == std::string_view::npos) return {std::string(name), std::string(name)};
  std::string_view index = name.substr(semi + 1);
  index = index.substr(0, index.find(';'));
  return {std::string(name.substr(0, semi)), std::string(index)};
}

std::string DataFileName(std::string_view name) {
  // Whole: a formed name longer than the engine keeps names no file the engine would use.
  return MakeFileName(SplitFileblockName(CleanFileblockName(name)).data, "DAT");
}

}  // namespace zelk::fileblock
