#include "importer/database_name.h"

#include "common/cp437_case.h"
#include "common/file_names.h"
#include "common/file_seam.h"
#include "fileblock/engine.h"

namespace zelk::importer {
namespace {

constexpr std::size_t kBareNameLength = 64;

}  // namespace

DatabaseName ReduceDatabaseName(std::string_view typed) {
  DatabaseName name(typed);
  if (UpperCp437(name.view()).find(".DAT") == std::string::npos) return name;
  std::string_view bare = BareName(name.view());
  if (bare.size() > kBareNameLength) bare = bare.substr(0, kBareNameLength);
  std::size_t dot = bare.find('.');
  if (dot != std::string_view::npos) bare = bare.substr(0, dot);
  return DatabaseName(bare);
}

bool DatabaseExists(std::string_view name) {
  return fileblock::EngineFileExists(fileblock::DataFileName(name));
}

bool InputFileExists(const std::string& name, std::string& found) {
  found.clear();
  if (name.empty()) return false;
  // The input file is found and read through the file calls, whatever file layer the engine
  // uses. A FIFO or a device is not found, as a directory is not: its open would wait.
  std::string resolved = ResolveNameCase(name);
  if (!IsRegularFile(resolved)) return false;
  found = resolved;
  return true;
}

}  // namespace zelk::importer
