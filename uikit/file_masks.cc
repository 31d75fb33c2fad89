#include "uikit/file_masks.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "common/cp437_case.h"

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

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int ca = LowerAscii(static_cast<std::uint8_t>(a[i]));
    int cb = LowerAscii(static_cast<std::uint8_t>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

NameParts SplitName(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, std::string_view(), false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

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
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return files;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchesAnyMask(masks, name)) continue;
    struct stat info {};
    std::string path = directory + "/" + std::string(name);
    if (stat(path.c_str(), &info) != 0) {
      // A dangling link still names a directory entry; its open fails at once.
      if (lstat(path.c_str(), &info) != 0) continue;
    }
    // A FIFO or a device (or a link to one) would hold the program at its open or first read
    // for as long as nothing writes to it: only what opens or fails at once is listed.
    if (S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) ||
        S_ISBLK(info.st_mode)) {
      continue;
    }
    files.push_back({std::string(name), static_cast<std::int64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtime)});
  }
  closedir(dir);
  if (!sorted) return files;
  std::sort(files.begin(), files.end(),
            [](const FileEntry& a, const FileEntry& b) { return NameLess(a.name, b.name); });
  return files;
}

}  // namespace zelk::uikit
