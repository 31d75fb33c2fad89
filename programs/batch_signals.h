#ifndef ZELK_PROGRAMS_BATCH_SIGNALS_H_
#define ZELK_PROGRAMS_BATCH_SIGNALS_H_

// Signals of a run from the command line. SIGINT, SIGTERM and SIGHUP set the program's break
// flag (no SA_RESTART, so a read that blocks on a pipe returns at once). The file calls see
// the flag at every open, read and write and end the run with ProgramExit; a load also looks
// at it after every record it stores. The run then exits with 128 + the signal's number (130,
// 143, 129) after the end-of-program steps have closed the database correctly, as on the
// screens.

namespace zelk::shell {

void InstallBatchSignals();

// Ends the run when a signal has come. Cheap enough for every record.
void CheckBatchSignal();

// The exit code of a run ended by ProgramExit{code}: 128 + the signal's number when a signal
// ended it, else the code itself.
int SignalExitCode(int code);

}  // namespace zelk::shell

#endif  // ZELK_PROGRAMS_BATCH_SIGNALS_H_
