#ifndef ZELK_IMPORTER_DATABASE_NAME_H_
#define ZELK_IMPORTER_DATABASE_NAME_H_

// How the importer turns a typed database name into the fileblock name, and how it tells
// whether a database or an input file exists.

#include <string>
#include <string_view>

#include "common/short_string.h"

namespace zelk::importer {

using DatabaseName = ShortString<128>;

// The typed name, reduced: when its upper-cased form contains ".DAT" anywhere, the name
// becomes its bare file name: the text after the last ':', '\' or '/' (at most 64
// characters), cut before its first '.'. Otherwise the name is kept as typed. So "demo.dat"
// gives "demo", "C:\DB\DEMO.DAT" gives "DEMO", and "..\db\demo" stays as it is.
DatabaseName ReduceDatabaseName(std::string_view typed);

// True when the data file the engine would open for this fileblock name exists (found as the
// engine finds files, without regard to letter case).
bool DatabaseExists(std::string_view name);

// True when `name` names an existing regular file (not a directory, FIFO or device), the
// exact name or one that differs only in letter case; `found` receives the name under which
// it exists. An empty name never exists.
bool InputFileExists(const std::string& name, std::string& found);

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_DATABASE_NAME_H_
