#ifndef ZELK_IMPORTER_FRONT_END_H_
#define ZELK_IMPORTER_FRONT_END_H_

// zelkload from start to end: memory check, help screens, the database named (and created
// when missing) and opened, the input file named, the load, the completion screen.
//
// Ways out (ProgramExit codes): 0 for the normal end and for every Q the user presses and an
// empty database name; 1 when the page buffers cannot be set up, the database cannot be
// created, opened, or closed correctly at the end, when it holds records of another length,
// or when a record is refused; 255 on Ctrl-C; a run-time input/output error gives its errno.
// The console must be bound and set up; the engine's exit step (InitEngine) closes whatever
// database is still open when the run ends.

#include <string>

#include "fileblock/engine.h"
#include "importer/database_name.h"
#include "importer/load_session.h"

namespace zelk::importer {

// The whole run. Returns at the normal end (exit code 0); every other end throws.
void RunZelkload();

// The screens' mark of a stored record: "*" through the console's standard output.
void ShowStarMark();

// Steps of the run, in order (tests drive them one by one).
// Sets up the page buffers; when they do not fit, clears the screen, writes "Insufficient
// memory to run this application" and ends with 1.
void CheckMemory();
// Asks for the database name, creates the database when it is missing and the user agrees,
// opens it and checks its record length (in `session`). Returns the reduced name. Every
// failure is reported on the screen and ends the run.
DatabaseName OpenDatabase(LoadSession& session);
// The same with a session of its own; `fb` holds the open database.
DatabaseName OpenDatabase(fileblock::Fileblock& fb);
// Asks for the input file until one exists (or the user quits); returns the name under
// which it was found.
std::string AskInputFile();
// The completion screen for `count` records added to `name` (shown as typed; a UTF-8 name in
// the PC set), with the line "Characters changed to fit the PC set: N" after the records line
// when `characters_changed` is above 0.
void ShowCompletion(std::uint32_t count, const DatabaseName& name,
                    std::uint64_t characters_changed = 0);

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_FRONT_END_H_
