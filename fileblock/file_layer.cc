/*
 * Splits a path at its last '/', which stays with the directory, so the two parts joined give the
 * path again.
 */
#include "fileblock/file_layer.h"

namespace zelk::fileblock {

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace zelk::fileblock
