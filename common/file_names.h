#ifndef ZELK_COMMON_FILE_NAMES_H_
#define ZELK_COMMON_FILE_NAMES_H_

// The rules by which the programs take file names apart and form new ones.
//
// Where a rule looks for the DOS directory separator "\" (forcing an extension, the bare name
// of a database), "/" counts as one too, so a typed "../out" becomes "../out.ZEX", never
// "..ZEX". Names go to the system as typed otherwise: only "/" separates the directories the
// system looks in (DirectoryPart, BaseNamePart, ResolveNameCase).

#include <cstddef>
#include <string>
#include <string_view>

namespace zelk {

// `name` with its extension (the text after a last '.' that no separator follows) replaced by
// `extension`, or with "." and `extension` appended when it has none:
// ("DEMO", "DAT") -> "DEMO.DAT", ("notes.", "ZEX") -> "notes.ZEX",
// ("a.b\c", "ZEX") -> "a.b\c.ZEX", ("../out", "ZEX") -> "../out.ZEX".
std::string WithExtension(std::string_view name, std::string_view extension);

// The file name without drive or directories: the text after the last ':', "\" or "/"
// ("C:\DB\DEMO.DAT" -> "DEMO.DAT").
std::string_view BareName(std::string_view name);

// The directory part of a path for the system (up to and including its last '/'; empty when
// it has none), and the rest.
std::string_view DirectoryPart(std::string_view path);
std::string_view BaseNamePart(std::string_view path);
// The folder that holds `path`, as the system names it: its directory part, or "." for a name
// without one.
std::string FolderOf(std::string_view path);

// A name of a directory listing taken apart into base name and extension (without the dot),
// as the file masks see it: the extension is what follows the last dot; a name without a dot,
// or whose only dot is its first character (".profile"), has none.
struct NameParts {
  std::string_view base;
  std::string_view ext;
  bool has_dot;  // the name has an extension dot (possibly with an empty extension: "notes.")
};
NameParts SplitName(std::string_view name);

// The name under which `path` exists, found as DOS found files: `path` itself when it exists;
// otherwise the entry of its directory whose name differs from its base name only in letter
// case (of several, the smallest in byte order, so the choice is repeatable); otherwise `path`
// as it is. The look-up goes through the file calls of common/file_seam.h.
std::string ResolveNameCase(const std::string& path);

}  // namespace zelk

#endif  // ZELK_COMMON_FILE_NAMES_H_
