#include "uikit/file_masks.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "common/file_seam.h"
#include "common/name_case.h"

namespace zelk::uikit {
namespace {

// Glob matching of `text` against `pattern` ('*' and '?'), letters ignoring case.
bool Glob(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerAscii(static_cast<std::uint8_t>(pattern[p])) ==
                                         LowerAscii(static_cast<std::uint8_t>(text[t])))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesMask(std::string_view mask, std::string_view name) {
  if (mask.empty()) return false;
  std::size_t dot = mask.rfind('.');
  if (dot == std::string_view::npos) return Glob(mask, name);
  NameParts parts = SplitName(name);
  return Glob(mask.substr(0, dot), parts.base) && Glob(mask.substr(dot + 1), parts.ext);
}

bool MatchesAnyMask(std::string_view masks, std::string_view name) {
  std::size_t pos = 0;
  while (pos < masks.size()) {
    std::size_t end = masks.find(' ', pos);
    if (end == std::string_view::npos) end = masks.size();
    if (end > pos && MatchesMask(masks.substr(pos, end - pos), name)) return true;
    pos = end + 1;
  }
  return false;
}

bool NameLess(std::string_view a, std::string_view b) {
  NameParts pa = SplitName(a);
  NameParts pb = SplitName(b);
  if (int c = CompareIgnoringCase(pa.base, pb.base); c != 0) return c < 0;
  if (int c = CompareIgnoringCase(pa.ext, pb.ext); c != 0) return c < 0;
  return a < b;
}

std::vector<FileEntry> ListMatchingFiles(const std::string& directory, std::string_view masks,
                                         bool sorted) {
  std::vector<FileEntry> files;
  std::vector<std::string> names;
  if (!ListDirectory(directory, &names)) return files;
  for (std::string& name : names) {
    if (!MatchesAnyMask(masks, name)) continue;
    // Only regular files, directly or through a link: a FIFO or a device (or a link to one)
    // would hold the program at its open or first read for as long as nothing writes to it,
    // and a dangling link or a socket cannot be read at all.
    FileStatus info;
    if (!GetFileStatus(directory + "/" + name, &info) || !S_ISREG(info.mode)) continue;
    files.push_back({std::move(name), info.size, info.mtime});
  }
  if (!sorted) return files;
  std::sort(files.begin(), files.end(),
            [](const FileEntry& a, const FileEntry& b) { return NameLess(a.name, b.name); });
  return files;
}

}  // namespace zelk::uikit
