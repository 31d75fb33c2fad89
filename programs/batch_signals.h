#ifndef ZELK_PROGRAMS_BATCH_SIGNALS_H_
#define ZELK_PROGRAMS_BATCH_SIGNALS_H_

// Signals of a run from the command line. SIGINT, SIGTERM and SIGHUP only note which signal
// came (no SA_RESTART, so a read that blocks on a pipe returns at once); the run checks the
// note at every read of its input (and at every record a load stores), and ends by throwing
// ProgramExit{128 + the signal's number}: 130, 143 and 129. The end-of-program steps then close
// the database correctly, as on the screens.

#include <csignal>

#include "common/text_file.h"

namespace zelk::shell {

// The number of the signal that came, 0 before any. Set only by the handler.
extern volatile std::sig_atomic_t g_batch_signal;

void InstallBatchSignals();

// Throws ProgramExit{128 + signal}.
[[noreturn]] void ThrowSignalExit();

// Ends the run when a signal has come. Cheap enough for every line.
inline void CheckBatchSignal() {
  if (g_batch_signal != 0) [[unlikely]]
    ThrowSignalExit();
}

// The file calls of the run: the current ones, with the signal check before every read, and
// an open or a read that a signal interrupted (a pipe waiting for its writer or its data)
// ending the run instead of being made again.
FileOps BatchFileOps();

}  // namespace zelk::shell

#endif  // ZELK_PROGRAMS_BATCH_SIGNALS_H_
