/*
 * Throws ProgramExit once a break is requested; SignalExitCode then turns its 255 into 130 for
 * SIGINT (2).
 */
#include "programs/batch_signals.h"

#include "common/exit_steps.h"
#include "common/program_exit.h"

namespace zelk::shell {

void InstallBatchSignals() { InstallBreakSignals(); }

void CheckBatchSignal() {
  if (BreakRequested()) [[unlikely]]
    throw ProgramExit{255};
}

int SignalExitCode(int code) { return BreakSignal() != 0 ? 128 + BreakSignal() : code; }

}  // namespace zelk::shell
