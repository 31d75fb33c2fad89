/*
 * Turns what fileblock::CheckDatabase finds into text for a reader. CheckDatabaseLines passes a
 * CheckLines collector into the check, which receives each finding as it is reported and stores it
 * as a finished line. When the check returns, its result struct is worded by CheckSummary and
 * packed with the lines into a CheckReport. A read or open error takes another path: it leaves as
 * a RuntimeError, and the lines gathered so far are dropped.
 */
#include "importer/check_report.h"

#include <algorithm>

#include "common/program_exit.h"
#include "common/thousands.h"

namespace zelk::importer {
namespace {

using fileblock::Fault;

// Plain digits, without the thousands separators that Plural puts in, so sizes, offsets and slot
// numbers in a problem line read as 5355 and not 5,355.
std::string Str(std::int64_t value) { return std::to_string(value); }

// The plural is a bare "s" for each count but 1: "0 problems", "1 problem", "1,234 records". A
// word with another plural form does not fit here.
std::string Plural(std::uint64_t n, const std::string& word) {
  return WithThousands(static_cast<std::int64_t>(n)) + " " + word + (n == 1 ? "" : "s");
}

// The text after the file's name and the key's "key K: ".
std::string FaultText(const fileblock::Finding& f) {
  // The meaning of each value depends on the fault, so the order read in a case below must match
  // the order in which the check fills `values`.
  const std::int64_t* v = f.values;
  // A free chain: the data file's of slots, or a key's of pages.
  const std::string chain = f.key == 0 ? "the free chain" : "the free page chain";
  const std::string what = f.key == 0 ? "slot" : "page";
  // There is no default case and each case returns, so a compiler that warns about unhandled enum
  // values can point at a new Fault without a text.
  switch (f.fault) {
    case Fault::kNoDataFile:
      return "the data file does not exist";
    case Fault::kInUse:
      return "in use by another program: not checked";
    case Fault::kHeaderCut:
      return "the header is " + Str(v[0]) + " bytes long, not 21";
    case Fault::kUpdateFlag:
      return "update flag is " + Str(v[0]) + ": not closed correctly";
    case Fault::kKeyCountByte:
      return "key count byte is " + Str(v[0]) + ", not 0 to 100";
    case Fault::kKeyCount:
      return Str(v[0]) + " keys, not " + Str(v[1]);
    case Fault::kKeyCountExtension:
      return "key count bytes 16 to 19 are not byte 16 sign-extended";
    case Fault::kSlotCountNegative:
      return "slot count " + Str(v[0]) + " is negative";
    case Fault::kFreeCountNegative:
      return "free count " + Str(v[0]) + " is negative";
    case Fault::kRecordLengthBelowMinimum:
      return "record length " + Str(v[0]) + " is below 21";
    case Fault::kRecordLength:
      return "records of " + Str(v[0]) + " bytes, not " + Str(v[1]);
    case Fault::kFileLength:
      // With the values 5360, 4 and 1071 this gives "the file is 5360 bytes long, not (4 + 1) x
      // 1071 = 5355". The 1 added is the header slot, or row 0 of an index file. The product is
      // taken in 64 bits.
      return "the file is " + Str(v[0]) + " bytes long, not (" + Str(v[1]) + " + 1) x " +
             Str(v[2]) + " = " + Str((v[1] + 1) * v[2]);
    case Fault::kHeaderSlotNotZero:
      // The value is the record length, one past the last byte: 1071 gives "21 to 1070".
      return "header slot bytes 21 to " + Str(v[0] - 1) + " are not zero";
    case Fault::kSlotFault:
      return "slot " + Str(v[0]) + ": " + f.detail;
    case Fault::kChainLink:
      // Slot or page 0 is the header and cannot be on a chain, so 0 stands for the chain's head:
      // 0, 5, 4 reads "the free chain head links to 5, not -1 or 1 to 4".
      return (v[0] == 0 ? chain + " head" : chain + " " + what + " " + Str(v[0])) + " links to " +
             Str(v[1]) + ", not -1 or 1 to " + Str(v[2]);
    case Fault::kChainTwice:
      return chain + " holds " + what + " " + Str(v[0]) + " twice";
    case Fault::kChainPastEnd:
      return chain + " " + what + " " + Str(v[0]) + " is past the end of the file";
    case Fault::kChainCount:
      return chain + " holds " + Str(v[0]) + " " + what + "s, free count is " + Str(v[1]);
    case Fault::kKeyHeaderCut:
      return "the header is not whole";
    case Fault::kPageSize:
      return "page size " + Str(v[0]) + " is not 6 + 62 x (key length + 9)";
    case Fault::kKeyLength:
      return "key length " + Str(v[0]) + ", not " + Str(v[1]);
    case Fault::kKeyOption:
      return "option " + Str(v[0]) + ", not " + Str(v[1]);
    case Fault::kKeyHeaderByte21:
      return "header byte 21 is not zero";
    case Fault::kPageCountNegative:
      return "page count " + Str(v[0]) + " is negative";
    case Fault::kRowZeroCut:
      return "row 0 ends inside its header area";
    case Fault::kKeyAreaNotZero:
      return "its header area in row 0 is not zero after 26 bytes";
    case Fault::kItemCount:
      return "page " + Str(v[0]) + ": item count " + Str(v[1]) + " is not 0 to 62";
    case Fault::kIndexMissing:
      return "the index file is missing";
    case Fault::kIndexNotUsed:
      return "an index file exists for a data file without keys";
    case Fault::kRepairPending:
      return "a repair is pending";
    case Fault::kUnlisted:
      return Str(v[0]) + " more faults of single slots or pages not listed";
  }
  return "an unknown fault";
}

}  // namespace

// Key 0 means the file itself and gets no key prefix; key 5 gives "DEMO.IX: key 5: key length 1,
// not 15".
std::string FindingLine(const fileblock::Finding& finding) {
  const std::string key = finding.key == 0 ? "" : "key " + Str(finding.key) + ": ";
  return finding.file + ": " + key + FaultText(finding);
}

void CheckLines::Found(const fileblock::Finding& finding) {
  // The text is made at once, so nothing here refers to the finding after the call.
  problems_.push_back(FindingLine(finding));
}

// The order of the tests matters: the header's counts are used only once the file is known to
// exist, not to be in use, and to have had its header read.
std::string CheckSummary(const fileblock::DatabaseCheck& check) {
  const std::string& data = check.data_file;
  const std::string& index = check.index_file;
  if (!check.data_exists) {
    return data + ": does not exist; " + Plural(check.problem_count, "problem") + " found.";
  }
  if (check.in_use) return data + ": in use by another program; not checked.";
  std::string summary;
  if (!check.header_read) {
    summary = data + ": no header";
  } else {
    const fileblock::DataHeader& h = check.header;
    // Records are slots less free slots: 4 slots with 2 free hold 2. Damaged counts can be
    // negative or have more free than slots, so the difference is taken in 64 bits and held at 0
    // before it becomes unsigned.
    summary = data + ": " +
              Plural(static_cast<std::uint64_t>(std::max<std::int64_t>(
                         static_cast<std::int64_t>(h.slot_count) - h.free_count, 0)),
                     "record") +
              " of " + Str(h.record_length) + " bytes in " +
              Plural(static_cast<std::uint64_t>(std::max<std::int32_t>(h.slot_count, 0)), "slot") +
              ", " + WithThousands(h.free_count) + " free";
    switch (check.index) {
      case fileblock::DatabaseCheck::Index::kMissing:
        summary += "; " + index + ": missing";
        break;
      case fileblock::DatabaseCheck::Index::kNotUsed:
        summary += "; " + index + ": not used";
        break;
      case fileblock::DatabaseCheck::Index::kNone:
        summary += "; no index file";
        break;
      case fileblock::DatabaseCheck::Index::kChecked:
        summary += "; " + index + ": " + Plural(static_cast<std::uint64_t>(check.keys), "key") +
                   ", " + Plural(static_cast<std::uint64_t>(check.pages), "page");
        break;
    }
  }
  return summary + "; " +
         (check.problem_count == 0 ? std::string("no problems")
                                   : Plural(check.problem_count, "problem")) +
         " found.";
}

CheckReport CheckDatabaseLines(fileblock::FileLayer& files, std::string_view name,
                               const fileblock::ExpectedShape& shape) {
  CheckLines lines;
  const fileblock::DatabaseCheck check = fileblock::CheckDatabase(files, name, shape, lines);
  // Tested before anything else in the result is used, since a check cut short by an I/O error has
  // no complete findings to report.
  if (check.failure.error != 0) {
    const bool opening = check.failure.step == fileblock::DatabaseCheck::Failure::Step::kOpening;
    throw RuntimeError{check.failure.error,
                       (opening ? "opening " : "reading ") + check.failure.file};
  }
  // The count comes from the check and not from the number of lines, because faults past the
  // listing limit share one line. The lines are copied out before the collector goes.
  return {lines.problems(), check.problem_count, CheckSummary(check), check.not_closed,
          check.in_use};
}

}  // namespace zelk::importer
