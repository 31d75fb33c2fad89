#ifndef ZELK_FILEBLOCK_DATABASE_CHECK_H_
#define ZELK_FILEBLOCK_DATABASE_CHECK_H_

// A read-only check of a database: NAME.DAT and NAME.IX are read through the engine's handle
// services (file_layer.h) from their start to their end once each (the data file in one
// sequential pass, with memory that does not grow with its size), nothing is written, repaired
// or replayed. Every violation of the file
// formats found on the way is handed to a sink, which makes the lines people read:
//   data file: the 21-byte header readable; update flag 0; key count byte 0 to 100 and bytes
//     16 to 19 its sign extension; record length at least 21 and the expected one; slot and
//     free counts not negative; file length (slot count + 1) x record length; header slot
//     bytes from 21 on zero; the free chain (links -1 or 1 to slot count, no slot twice, as
//     long as the free count, no member past the end of the file); every used slot sound by
//     the expected record check;
//   index file: present exactly when there are keys; each key header whole, its page size
//     valid and its key length and option as expected, byte 21 zero, page and free counts not
//     negative, the rest of its area in row 0 zero; file length (row count + 1) x row size;
//     each key's free page chain as above; item counts 0 to 62 in the pages in use;
//   a dialog file present (a repair is pending).

#include <cstdint>
#include <string>
#include <string_view>

#include "fileblock/data_format.h"
#include "fileblock/engine.h"
#include "fileblock/file_layer.h"

namespace zelk::fileblock {

// What the checked database must look like.
struct ExpectedShape {
  std::int32_t record_length;
  std::int16_t key_count;
  const KeyTableEntry* keys;  // key_count entries
  // The fault of one stored record, or an empty text when it is sound; nullptr checks none.
  std::string (*check_record)(const std::uint8_t* record);
};

// The kinds of fault the check finds. The values a finding carries are named beside each
// (v0, v1, v2: Finding::values).
enum class Fault {
  kNoDataFile,                // the data file does not exist
  kInUse,                     // a writer holds the data file: nothing was checked
  kHeaderCut,                 // the data file is v0 bytes long, shorter than its header
  kUpdateFlag,                // update flag v0
  kKeyCountByte,              // key count byte v0, not 0 to 100
  kKeyCount,                  // v0 keys, v1 expected
  kKeyCountExtension,         // bytes 16 to 19 are not byte 16 sign-extended
  kSlotCountNegative,         // slot count v0
  kFreeCountNegative,         // free count v0 (of the data file, or of a key)
  kRecordLengthBelowMinimum,  // record length v0
  kRecordLength,              // records of v0 bytes, v1 expected
  kFileLength,                // the file is v0 bytes long, not (v1 + 1) x v2
  kHeaderSlotNotZero,         // bytes 21 to v0 - 1 of the header slot are not zero
  kSlotFault,                 // slot v0 holds the fault `detail`
  kChainLink,                 // a free chain's member v0 (0: its head) links to v1, count v2
  kChainTwice,                // a free chain holds member v0 twice
  kChainPastEnd,              // a free chain's member v0 is past the end of the file
  kChainCount,                // a free chain holds v0 members, its free count is v1
  kKeyHeaderCut,              // the key's header is not whole
  kPageSize,                  // page size v0 fits no key length
  kKeyLength,                 // key length v0, v1 expected
  kKeyOption,                 // option v0, v1 expected
  kKeyHeaderByte21,           // header byte 21 is not zero
  kPageCountNegative,         // page count v0
  kRowZeroCut,                // row 0 ends inside the key's header area
  kKeyAreaNotZero,            // the key's area in row 0 is not zero after its header
  kItemCount,                 // page v0 holds item count v1, not 0 to 62
  kIndexMissing,              // keys, but no index file
  kIndexNotUsed,              // an index file for a data file without keys
  kRepairPending,             // a dialog file is present
  kUnlisted,                  // v0 more faults of single slots or pages, not handed on one each
};

// One fault found: in which file (its name as found), of which key of the index (0: the file
// itself; a free chain of key 0 is the data file's chain of slots, of a key its chain of pages).
struct Finding {
  std::string file;
  int key = 0;
  Fault fault = Fault::kNoDataFile;
  std::int64_t values[3] = {};
  std::string detail;  // kSlotFault: the record's fault
};

// Where the check hands its findings, in the order the files are read.
class CheckSink {
 public:
  virtual ~CheckSink() = default;
  virtual void Found(const Finding& finding) = 0;
};

// What the check saw besides its findings, for the report's summary.
struct DatabaseCheck {
  std::string data_file, index_file;  // the names as found
  std::uint64_t problem_count = 0;
  // The update flag is set (the repair mends that); another program holds the database for
  // writing (then nothing was checked: its header and its length change under the check).
  bool not_closed = false;
  bool in_use = false;
  bool data_exists = false;
  bool header_read = false;
  DataHeader header;  // when header_read
  // The index file: none and no keys (as it should be), missing, present without keys, checked.
  enum class Index { kNone, kMissing, kNotUsed, kChecked } index = Index::kNone;
  int keys = 0;  // kChecked: the keys and their pages in use
  std::int64_t pages = 0;
  // A file of the database that could not be opened or read ended the check there: the
  // errno (0: the check ran to its end), which step failed and the file's name as found.
  // What was found until then is no report of the database.
  struct Failure {
    enum class Step { kOpening, kReading };
    int error = 0;
    Step step = Step::kReading;
    std::string file;
  } failure;
};

// Faults of single slots or pages beyond this many per file are counted, not handed on.
constexpr std::uint64_t kListedPerFile = 100;

// Checks the database `name` (a fileblock name, the files found, opened for reading and read
// through `files` as the engine finds them: DefaultPosixFileLayer() for the real files) and
// hands each fault to `sink`. The data file is held under a shared lock (files.Lock) for the
// check, so no writer starts meanwhile; when a writer holds it already, the check reports that
// alone (kInUse). A data file that does not exist is one problem. A file that cannot be opened
// (a directory: EISDIR) or read ends the check with DatabaseCheck::failure set.
DatabaseCheck CheckDatabase(FileLayer& files, std::string_view name, const ExpectedShape& shape,
                            CheckSink& sink);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_DATABASE_CHECK_H_
