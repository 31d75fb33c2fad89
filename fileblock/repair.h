#ifndef ZELK_FILEBLOCK_REPAIR_H_
#define ZELK_FILEBLOCK_REPAIR_H_

// Replaying a dialog file (dialog_format.h) into the data and index files of a fileblock.

#include "fileblock/fileblock_descriptor.h"
#include "fileblock/status.h"

namespace zelk::fileblock {

// Replays the open dialog file of `fb`. Every entry is read and checked before any of them is
// written: an entry that does not fit the fileblock (an unknown type, a key above the key
// count, a page or slot outside its file, header values that contradict the fileblock, a page
// entry with no page buffer) or a failed read fails with 10180 and changes no byte of the data
// or index file. Then the entries are replayed. On reaching the end entry the data header is
// written with UpdateFlag 0 and the files are committed; a dialog file that ends early
// (inside an entry or before the end entry) keeps the entries before that point and counts as
// done. Either way the dialog file is then cut to its first byte. A failure while writing
// fails with 10180 too. Returns the outcome; OpenFileblock publishes it.
[[nodiscard]] Status RepairFileblock(FileblockDescriptor& fb);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_REPAIR_H_
