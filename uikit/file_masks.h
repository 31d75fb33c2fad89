#ifndef ZELK_UIKIT_FILE_MASKS_H_
#define ZELK_UIKIT_FILE_MASKS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_names.h"

namespace zelk::uikit {

// File-name masks as DOS knew them, on Linux names. A name's extension is what follows its
// last dot; a name without a dot, or whose only dot is its first character (".profile"), has
// none. Letters compare without regard to case (a to z only).

// The masks of the download picker: the services' download names, the citation-manager
// downloads of today (PubMed's and ERIC's ".nbib", RIS) and names without an extension.
inline constexpr std::string_view kDownloadMasks = "*.DOC *.TXT *.PRN *.OUT *.NBIB *.RIS *.";

// A name is taken apart by the rule of common/file_names.h (SplitName).
using zelk::NameParts;
using zelk::SplitName;

// One mask against one name. "*" matches any run of characters and "?" any one character.
// A mask with a dot matches base and extension separately ("*.TXT" matches notes.txt; "*."
// matches the names without an extension); a mask without a dot matches the whole name.
bool MatchesMask(std::string_view mask, std::string_view name);

// The masks text: blank-separated masks; a name is listed when any of them matches.
bool MatchesAnyMask(std::string_view masks, std::string_view name);

// Order of the file list: base name, then extension, ignoring case; names that differ only
// in case by their bytes.
bool NameLess(std::string_view a, std::string_view b);

struct FileEntry {
  std::string name;
  std::int64_t size = 0;
  std::int64_t mtime = 0;  // seconds since 1970
};

// The files of `directory` that match the masks: regular files and symbolic links to them,
// hidden ones (names starting with a dot) included; no directories, FIFOs, devices, sockets
// or dangling links. Sorted by NameLess, or in the directory's order when `sorted` is false.
// A directory that cannot be listed gives an empty list. The listing goes through the file
// calls of common/file_seam.h.
std::vector<FileEntry> ListMatchingFiles(const std::string& directory, std::string_view masks,
                                         bool sorted = true);

}  // namespace zelk::uikit

#endif  // ZELK_UIKIT_FILE_MASKS_H_
