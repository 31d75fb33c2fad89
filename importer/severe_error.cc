/*
 * Ends a run that cannot go on: it sounds the alarm, writes an explanation built from the status
 * number to a cleared screen, gives back the page buffers and throws ProgramExit{1}.
 */
#include "importer/severe_error.h"

#include <string>

#include "common/console.h"
#include "common/program_exit.h"
#include "common/short_string.h"
#include "fileblock/engine.h"

namespace zelk::importer {

void SoundAlarm() {
  for (int hertz = 2000; hertz <= 5000; hertz += 500) {
    con_tone(hertz);
    con_pause(3);
  }
  // Without this the last tone would not be ended.
  con_silence();
}

void ReportSevereError(std::string_view activity, std::int16_t status) {
  const Str255 doing(activity);
  // The caller may have hidden the cursor, and nothing after the report would bring it back.
  con_cursor_normal();
  con_clear();
  SoundAlarm();
  con_write_line();
  con_write_line("ZELK terminated.");
  con_write_line();
  con_write_line("Severe error encountered during operation.");
  con_write_line();
  const Str255 cause(fileblock::StatusText(status));
  con_write_line("Error Number: " + std::to_string(status));
  con_write_line();
  con_write_line("Below we offer a suggestion on the nature of the problem. The problem");
  con_write_line("may be caused by ZELK or it may be the result of hardware/software ");
  con_write_line("interactions on your machine.   In any case, have the above number handy");
  con_write_line("if you need to contact Quorvel Software.");
  con_write_line();
  // The blank lines around this one are written in either case, so without an activity two of them
  // stand together and the rest moves up a row.
  if (!doing.empty()) con_write_line("Occurred while: " + doing.str());
  con_write_line();
  con_write_line("Likely cause: ");
  con_write_line();
  con_write_line(cause.view());
  con_write_line();
  // Has to come before the throw, which leaves the function.
  fileblock::ReleasePagestack();
  throw ProgramExit{1};
}

}  // namespace zelk::importer
