/*
 * Holds the engine-wide outcome and turns it into text. An operation opens with an EngineCall,
 * whose constructor resets the shared values; steps inside it report through Fail or Because, and
 * the destructor overwrites what they published with the outcome given to Finish. EngineCause
 * counts only while its own status equals EngineStatus, so the cause text belongs to the time
 * after one EngineCall ends and before the next starts. StatusText doesn't depend on that state
 * and looks a number up in a fixed table.
 */
#include "fileblock/status.h"

#include <array>
#include <cstring>

#include "fileblock/engine.h"

namespace zelk::fileblock {

// EngineOK and EngineStatus are set together in ResetStatus, Fail and the EngineCall destructor,
// so a change to one needs the matching change to the other.
bool EngineOK = true;
std::int16_t EngineStatus = 0;
// Neither Fail nor the EngineCall destructor touches this flag, so it stays readable after the
// operation that set it, until the next ResetStatus.
bool DriveNotReady = false;
EngineCauseInfo EngineCause;

void ResetStatus() {
  EngineOK = true;
  EngineStatus = 0;
  DriveNotReady = false;
  EngineCause = EngineCauseInfo{};
}

// Records without publishing: EngineOK and EngineStatus stay as they are, and the cause takes
// effect only if the operation finishes with this same code. A later call replaces the earlier
// cause entirely, so when several steps fail the last one recorded is kept.
Status Because(Status s, CauseKind kind, int error, std::string_view file) {
  EngineCause.status = s.code();
  EngineCause.kind = kind;
  EngineCause.error = error;
  EngineCause.file.assign(file);
  return s;
}

// Gives a text only for the failure now published. With a cause recorded under 10160 and
// EngineStatus 10180 the numbers differ and the result is empty, as it is after a success.
std::string EngineCauseText() {
  if (EngineOK || EngineCause.status != EngineStatus) return {};
  const std::string& file = EngineCause.file;
  switch (EngineCause.kind) {
    case CauseKind::kNone:
      return {};
    case CauseKind::kSystem: {
      const char* text = std::strerror(EngineCause.error);
      // strerror may reuse its buffer on a later call, so the text is returned as a string of its
      // own; a null pointer must not reach the std::string constructor.
      return text != nullptr ? text : std::string();
    }
    case CauseKind::kInUse:
      return file + " is in use by another program";
    case CauseKind::kNotClosedCorrectly:
      return "not closed correctly";
    case CauseKind::kIndexMissing:
      return file + " is missing";
    case CauseKind::kExists:
      return file + " already exists";
  }
  return {};
}

// Leaves EngineCause alone; a cause has to be added with Because. Inside an EngineCall the
// published code is provisional, since the destructor writes over it.
Status Fail(std::int16_t code) {
  EngineOK = false;
  EngineStatus = code;
  return Status(code);
}

// Starting a second EngineCall while one is active wipes the cause recorded so far, and the outer
// one still has the last word when it ends.
EngineCall::EngineCall() { ResetStatus(); }

EngineCall::~EngineCall() {
  // Published before the comparison below, which reads EngineStatus: a primitive's Fail may have
  // left another code there.
  EngineOK = outcome_.ok();
  EngineStatus = outcome_.code();
  // A cause left by a step whose failure was ignored, or by the clean-up after another
  // failure, does not explain this outcome.
  if (EngineCause.status != EngineStatus || EngineOK) EngineCause = EngineCauseInfo{};
}

namespace {

// One line per code or per range of codes sharing a text; numbers outside every line have no
// text. Kept in ascending order.
struct StatusLine {
  int first;
  int last;
  const char* text;
};

// The ranges don't overlap, and each number in StatusCode except kOk has a line here; a code added
// there without one would get an empty text.
constexpr std::array kStatusLines = {
    StatusLine{9900, 9900, "Invalid path name"},
    StatusLine{9901, 9901, "Too many open files"},
    StatusLine{9902, 9902, "Current directory is full"},
    StatusLine{9903, 9903, "File not found"},
    StatusLine{9904, 9904, "Invalid file descriptor"},
    StatusLine{9905, 9905, "Read request exceeds 64K bytes"},
    StatusLine{9906, 9906, "Write request exceeds 64K bytes"},
    StatusLine{9907, 9907, "Error returning file size"},
    StatusLine{9908, 9908, "Invalid file access mode"},
    StatusLine{10000, 10000, "Pagestack is smaller than MaxHeight"},
    StatusLine{10001, 10005, "Serious I/O error occurred in save mode"},
    StatusLine{10010, 10010, "Index file probably corrupt"},
    StatusLine{10011, 10011, "Specified FileBlock already opened"},
    StatusLine{10020, 10020, "Record length out of range"},
    StatusLine{10030, 10030, "Insufficient memory for Fileblock descriptor"},
    StatusLine{10040, 10040, "Insufficient memory for Fileblock descriptor"},
    StatusLine{10050, 10050, "Invalid number of keys specified"},
    StatusLine{10055, 10055, "Key length too long"},
    StatusLine{10060, 10060, "Too many keys, or file read error"},
    StatusLine{10070, 10070, "File read error"},
    StatusLine{10075, 10075, "File write error"},
    StatusLine{10080, 10080, "Fileblock not open"},
    StatusLine{10090, 10090, "Insufficient memory to allocate Fileblock"},
    StatusLine{10100, 10100, "Insufficient memory to allocate Fileblock"},
    StatusLine{10110, 10110, "Drive not ready"},
    StatusLine{10120, 10120, "KeyLen or PageSize incompatible with Fileblock"},
    StatusLine{10125, 10125, "Key length too long"},
    StatusLine{10130, 10130, "Attempt to write to record number 0"},
    StatusLine{10135, 10135, "Attempt to delete record 0"},
    StatusLine{10140, 10140, "Unexpected DOS error, probably a lock violation"},
    StatusLine{10150, 10150, "Out of handles on flush of Net-FileBlock"},
    StatusLine{10160, 10160, "Fileblock not correctly closed"},
    StatusLine{10165, 10179, "Invalid key number"},
    StatusLine{10180, 10180, "Attempt to repair Fileblock failed"},
    StatusLine{10190, 10190, "Extend handle function requires DOS 3.3 or later"},
    StatusLine{10191, 10191, "Insufficient memory for new file handle table"},
    StatusLine{10192, 10192, "Unable to initialize new file handle table"},
    StatusLine{10200, 10200, "No matching key found"},
    StatusLine{10205, 10205, "Data record is locked"},
    StatusLine{10210, 10210, "No key found and no larger keys available"},
    StatusLine{10220, 10220, "Key to delete was not found"},
    StatusLine{10230, 10230, "Cannot add duplicate key"},
    StatusLine{10240, 10240, "No larger key found"},
    StatusLine{10245, 10245, "No smaller key found"},
    StatusLine{10250, 10250, "No larger key found"},
    StatusLine{10255, 10255, "Sequential access not allowed"},
    StatusLine{10260, 10260, "No smaller key found"},
    StatusLine{10265, 10265, "Sequential access not allowed"},
    StatusLine{10270, 10270, "No matching key and record number found"},
    StatusLine{10280, 10280, "Index empty"},
    StatusLine{10285, 10285, "Index empty"},
    StatusLine{10301, 10301, "Unable to lock workstation log file"},
    StatusLine{10302, 10302, "Unable to unlock log file"},
    StatusLine{10303, 10303, "Out of workstation numbers"},
    StatusLine{10304, 10304, "Invalid WS number"},
    StatusLine{10310, 10310, "Network initialization error"},
    StatusLine{10315, 10315, "Network exit error"},
    StatusLine{10320, 10320, "Error creating Fileblock"},
    StatusLine{10321, 10321, "Cannot close Fileblock while it is locked"},
    StatusLine{10322, 10322, "Readlock unlock attempt failed"},
    StatusLine{10330, 10330, "Fileblock lock attempt failed"},
    StatusLine{10332, 10332, "Fileblock readlock attempt failed"},
    StatusLine{10335, 10335, "Record lock attempt failed"},
    StatusLine{10340, 10340, "Fileblock unlock attempt failed"},
    StatusLine{10341, 10341, "Readlock unlock attempt failed"},
    StatusLine{10342, 10342, "Fileblock unlock attempt failed"},
    StatusLine{10345, 10345, "Record unlock attempt failed"},
    StatusLine{10355, 10355, "A lock prevents the operation"},
    StatusLine{10356, 10356, "Insufficient memory to allocate Fileblock"},
    StatusLine{10357, 10357, "Unable to open dialog file"},
    StatusLine{10359, 10374, "A lock prevents the operation"},
    StatusLine{10375, 10379, "Fileblock must be locked"},
    StatusLine{10380, 10389, "A lock prevents the operation"},
    StatusLine{10390, 10396, "Invalid key number"},
    StatusLine{10397, 10397, "Fileblock must be locked"},
    StatusLine{10398, 10398, "Insufficient memory for linked lock list"},
    StatusLine{10410, 10410, "Data file not found"},
    StatusLine{10411, 10411, "Insufficient heap space for work buffers"},
    StatusLine{10412, 10412, "Record section length exceeds 64K"},
    StatusLine{10413, 10413, "User aborted fileblock reconstruction"},
    StatusLine{10420, 10420, "Relative position or scale invalid"},
    StatusLine{10425, 10425, "Relative position or scale invalid"},
    StatusLine{10430, 10430, "Data file or header corrupt"},
    StatusLine{10440, 10440, "Data file full (2 GB)"},
};

}  // namespace

// Returns the first line whose range, both ends included, holds the number: 10170 lies in 10165 to
// 10179 and gives the key number text, while 10358 falls between 10357 and 10359 and gives an
// empty string, as does 0.
std::string StatusText(int status) {
  for (const StatusLine& line : kStatusLines) {
    if (status >= line.first && status <= line.last) return line.text;
  }
  return std::string();
}

}  // namespace zelk::fileblock
