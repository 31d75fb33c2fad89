#ifndef ZELK_IMPORTER_CHECK_REPORT_H_
#define ZELK_IMPORTER_CHECK_REPORT_H_

// The lines a database check shows: one problem line per finding of fileblock/database_check.h,
// starting with the file's name ("DEMO.DAT: update flag is 1: not closed correctly"), and a
// summary ("DEMO.DAT: 1,234 records of 1071 bytes in 1,240 slots, 6 free; DEMO.IX: 5 keys,
// 0 pages; no problems found.").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileblock/database_check.h"

namespace zelk::importer {

// The problem line of one finding.
std::string FindingLine(const fileblock::Finding& finding);

// Collects the problem lines of a check, in the order the faults were found.
class CheckLines : public fileblock::CheckSink {
 public:
  void Found(const fileblock::Finding& finding) override;
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

// The summary line of a finished check.
std::string CheckSummary(const fileblock::DatabaseCheck& check);

// A check of the database `name` with its lines made (see fileblock::CheckDatabase), its files
// read through `files`. A file that cannot be opened or read throws RuntimeError with place
// "opening NAME" or "reading NAME".
struct CheckReport {
  std::vector<std::string> problems;
  std::uint64_t problem_count = 0;
  std::string summary;
  bool not_closed = false;
  bool in_use = false;
};
CheckReport CheckDatabaseLines(fileblock::FileLayer& files, std::string_view name,
                               const fileblock::ExpectedShape& shape);

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_CHECK_REPORT_H_
