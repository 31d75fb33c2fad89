#ifndef ZELK_COMMON_STANDARD_DESCRIPTORS_H_
#define ZELK_COMMON_STANDARD_DESCRIPTORS_H_

namespace zelk {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that a program started
// with them closed (cron, a daemon, `>&- 2>&-`) never gets a data file as its standard error:
// a message written there would land inside the file. Call it first in main(), before anything
// is opened. Returns false when a closed descriptor could not be filled (the caller should
// end: nothing may be opened safely then).
bool OpenMissingStandardDescriptors();

// True when descriptor `fd` (0 to 2) was closed when OpenMissingStandardDescriptors filled it:
// what is written there reaches nobody, so a result written to it counts as not written.
bool WasClosedAtStart(int fd);

}  // namespace zelk

#endif  // ZELK_COMMON_STANDARD_DESCRIPTORS_H_
