#ifndef ZELK_FILEBLOCK_CLOSE_FILEBLOCK_H_
#define ZELK_FILEBLOCK_CLOSE_FILEBLOCK_H_

// The steps of CloseFileblock and CloseAllFileblocks (engine.h) for the engine's own use: they
// return the outcome and leave publishing it to the operation that called them.

#include "fileblock/engine.h"
#include "fileblock/status.h"

namespace zelk::fileblock {

// CloseFileblock's steps: 10080 when `handle` is not open; 10110 when a drive is not ready
// (the fileblock stays open); otherwise the fileblock is closed, `handle` becomes nullptr,
// and the outcome is 10160 when any step of the close failed.
Status CloseOpenFileblock(Fileblock& handle);

// CloseAllFileblocks' steps: closes every open fileblock in the order they were opened and
// returns the first failure (a fileblock whose drive is not ready stays open).
Status CloseEveryFileblock();

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_CLOSE_FILEBLOCK_H_
