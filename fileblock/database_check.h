#ifndef ZELK_FILEBLOCK_DATABASE_CHECK_H_
#define ZELK_FILEBLOCK_DATABASE_CHECK_H_

// A read-only check of a database on disk: NAME.DAT and NAME.IX are read from their start to
// their end once each (the data file in one sequential pass, with memory that does not grow
// with its size), nothing is written, repaired or replayed. Every violation of the file
// formats found on the way is reported, one line each:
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
#include <vector>

#include "fileblock/engine.h"

namespace zelk::fileblock {

// What the checked database must look like.
struct ExpectedShape {
  std::int32_t record_length;
  std::int16_t key_count;
  const KeyTableEntry* keys;  // key_count entries
  // The fault of one stored record, or an empty text when it is sound; nullptr checks none.
  std::string (*check_record)(const std::uint8_t* record);
};

struct DatabaseCheck {
  // Problem lines, each starting with the file's name ("DEMO.DAT: update flag is 1: not
  // closed correctly"). Faults of single slots or pages beyond the first kListedPerFile are
  // counted, not listed.
  std::vector<std::string> problems;
  std::uint64_t problem_count = 0;
  // "DEMO.DAT: 1,234 records of 1071 bytes in 1,240 slots, 6 free; DEMO.IX: 5 keys, 0 pages;
  // no problems found."
  std::string summary;
  // The update flag is set (the repair mends that); another program holds the database for
  // writing (then nothing was checked: its header and its length change under the check).
  bool not_closed = false;
  bool in_use = false;
};

constexpr std::uint64_t kListedPerFile = 100;

// Checks the database `name` (a fileblock name, the files found as the engine finds them).
// The data file is held under a shared lock for the check, so no writer starts meanwhile;
// when a writer holds it already, the check reports that alone: "in use by another program".
// A data file that does not exist is one problem. A read failure throws RuntimeError
// ("reading NAME.DAT").
DatabaseCheck CheckDatabase(std::string_view name, const ExpectedShape& shape);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_DATABASE_CHECK_H_
