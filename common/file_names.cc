/*
 * Takes names apart by searching for the last dot or separator, keeping nothing between calls. The
 * functions that return views, and the views in NameParts, point into the caller's characters, so
 * the argument must outlive the result. ResolveNameCase alone reaches the file system: it tests
 * the path, then matches its last part against a listing of its folder.
 */
#include "common/file_names.h"

#include <vector>

#include "common/file_seam.h"
#include "common/name_case.h"

namespace zelk {

std::string WithExtension(std::string_view name, std::string_view extension) {
  const std::size_t dot = name.rfind('.');
  std::string result;
  // For "notes." the search starts at the end of the name and finds nothing, so the name's own dot
  // is kept.
  if (dot != std::string_view::npos &&
      name.find_first_of("\\/", dot + 1) == std::string_view::npos) {
    result.assign(name.substr(0, dot + 1));
  } else {
    result.assign(name);
    result.push_back('.');
  }
  result.append(extension);
  return result;
}

std::string_view BareName(std::string_view name) {
  const std::size_t sep = name.find_last_of(":\\/");
  return sep == std::string_view::npos ? name : name.substr(sep + 1);
}

std::string_view DirectoryPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string FolderOf(std::string_view path) {
  const std::string_view directory = DirectoryPart(path);
  return directory.empty() ? std::string(".") : std::string(directory);
}

std::string_view BaseNamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

NameParts SplitName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, std::string_view(), false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

std::string ResolveNameCase(const std::string& path) {
  FileStatus status;
  if (path.empty() || GetFileStatus(path, &status)) return path;
  const std::string_view directory = DirectoryPart(path);
  const std::string_view base = BaseNamePart(path);
  if (base.empty()) return path;
  std::vector<std::string> names;
  // FolderOf gives "." for a bare name, but the result starts with the empty directory part, so it
  // gains no "./".
  if (!ListDirectory(FolderOf(path), &names)) return path;
  const std::string* best = nullptr;
  for (const std::string& candidate : names) {
    // best points into names, which must stay unchanged until the result is built.
    if (EqualsIgnoringCase(candidate, base) && (best == nullptr || candidate < *best)) {
      best = &candidate;
    }
  }
  return best == nullptr ? path : std::string(directory) + *best;
}

}  // namespace zelk
