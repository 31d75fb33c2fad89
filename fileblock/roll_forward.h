#ifndef ZELK_FILEBLOCK_ROLL_FORWARD_H_
#define ZELK_FILEBLOCK_ROLL_FORWARD_H_

// Mending a database that was not closed correctly (its update flag left at 1 by a program
// that was killed, or by a power cut): the header is rebuilt from the slots themselves.
//
// Under the data file's exclusive lock:
//   - a part slot at the end of NAME.DAT (a write cut off) is cut away;
//   - every whole slot holding a record is kept and counted: a slot whose link word is 0
//     among the slots the header counted (they were records before the run that changed the
//     file), and, past them, a slot whose link word is 0 and that passes the record check
//     (written by that run);
//   - every other slot is free; the free slots form the free chain. Where their links still
//     form one chain (the slots the run did not take off it), that chain is kept as it is;
//     otherwise they are linked anew in slot order;
//   - the data is committed, the header written with the new counts and update flag 0, and
//     committed again.
// A new database that never reached its first close (the provisional header: 20 zero bytes)
// gets its real headers from the expected shape, the index file's key headers included.
// Then the database is opened and closed as the programs open it, which replays a pending
// NAME.DIA and proves that it opens.
//
// Every step before the header write only cuts what no record uses or writes links into free
// slots, so a repair stopped at any point leaves a database that the next repair mends the
// same way.

#include <cstdint>
#include <string>
#include <string_view>

#include "fileblock/database_check.h"

namespace zelk::fileblock {

struct RepairReport {
  bool mended = false;    // the update flag was set and the header has been rebuilt
  bool fresh = false;     // it was a new database before its first close
  std::int64_t kept = 0;  // records kept
  std::int64_t cut_bytes = 0;
  std::int64_t free_slots = 0;
  bool dialog_replayed = false;  // a NAME.DIA was replayed by the open
  // Why the database was not mended (EngineStatus 10430); empty otherwise.
  std::string refusal;
  std::string data_file;  // NAME.DAT as found
};

// Mends the database `name` (a fileblock name) of the expected shape. Publishes its outcome:
// a file failure with its status and cause; a database that cannot be mended soundly with
// 10430 and `refusal`; another writer with 10140 and the cause kInUse. The Pagestack must be
// set up (the open at the end may replay a dialog file).
void RepairDatabase(std::string_view name, const ExpectedShape& shape, RepairReport& report);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_ROLL_FORWARD_H_
