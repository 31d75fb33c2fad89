#ifndef ZELK_IMPORTER_SEVERE_ERROR_H_
#define ZELK_IMPORTER_SEVERE_ERROR_H_

// The alarm and the full-screen report with which the importer ends when it cannot create a
// database.

#include <cstdint>
#include <string_view>

namespace zelk::importer {

// Seven tones from 2000 Hz rising by 500 Hz to 5000 Hz, 3 ms each, then the speaker off.
void SoundAlarm();

// Normal cursor, cleared screen, the alarm, then (one line each, from row 1):
//   empty, "ZELK terminated.", empty, "Severe error encountered during operation.", empty,
//   "Error Number: " + status, empty, four lines for the user, empty,
//   "Occurred while: " + activity (left out when the activity is empty), empty,
//   "Likely cause: ", empty, the engine's text for the status, empty.
// Then the page buffers are released and the run ends with ProgramExit{1}. Never returns.
[[noreturn]] void ReportSevereError(std::string_view activity, std::int16_t status);

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_SEVERE_ERROR_H_
