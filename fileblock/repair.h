#ifndef ZELK_FILEBLOCK_REPAIR_H_
#define ZELK_FILEBLOCK_REPAIR_H_

// Replaying a dialog file (dialog_format.h) into the data and index files of a fileblock.

#include "fileblock/fileblock_descriptor.h"
#include "fileblock/status.h"

namespace zelk::fileblock {

// Replays the open dialog file of `fb`. On reaching the end entry the data header is written
// with UpdateFlag 0 and the files are committed; a dialog file that ends early keeps what was
// replayed and counts as done. Either way the dialog file is then cut to its first byte. Any
// other failure, and every entry that does not fit the fileblock (a key above the key count, a
// page or slot outside its file, header values that contradict the fileblock, a page entry
// with no page buffer), fails with 10180.
void RepairFileblock(FileblockDescriptor& fb);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_REPAIR_H_
