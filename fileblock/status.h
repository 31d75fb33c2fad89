#ifndef ZELK_FILEBLOCK_STATUS_H_
#define ZELK_FILEBLOCK_STATUS_H_

// The engine's status numbers, the engine-wide outcome (EngineOK, EngineStatus, declared in
// engine.h) and the small value type the internal steps return.

#include <cstdint>
#include <string_view>

#include "fileblock/engine.h"

namespace zelk::fileblock {

// Status numbers the engine produces.
enum StatusCode : std::int16_t {
  kOk = 0,
  kInvalidPathName = 9900,
  kTooManyOpenFiles = 9901,
  kFileNotFound = 9903,
  kInvalidFileDescriptor = 9904,
  kInvalidAccessMode = 9908,
  kPagestackTooSmall = 10000,
  kIndexProbablyCorrupt = 10010,
  kAlreadyOpened = 10011,
  kRecordLengthOutOfRange = 10020,
  kNoMemoryForSectionsOnOpen = 10030,
  kNoMemoryForSectionsOnCreate = 10040,
  kInvalidNumberOfKeys = 10050,
  kKeyLengthTooLong = 10055,
  kTooManyKeys = 10060,
  kFileReadError = 10070,
  kFileWriteError = 10075,
  kFileblockNotOpen = 10080,
  kNoMemoryForFileblockOnCreate = 10090,
  kNoMemoryForFileblockOnOpen = 10100,
  kDriveNotReady = 10110,
  kPageSizeIncompatible = 10120,
  kWriteToRecordZero = 10130,
  kUnexpectedDosError = 10140,
  kNotCorrectlyClosed = 10160,
  kRepairFailed = 10180,
  kDataFileCorrupt = 10430,
  kDataFileFull = 10440,
};

// The outcome of one internal step: 0 for success, otherwise a status number. The value lets
// the callers stop and hands the number up to the operation, which publishes it (EngineCall).
class [[nodiscard]] Status {
 public:
  constexpr Status() = default;
  constexpr explicit Status(std::int16_t code) : code_(code) {}
  static constexpr Status Ok() { return Status(); }
  constexpr bool ok() const { return code_ == 0; }
  constexpr std::int16_t code() const { return code_; }

 private:
  std::int16_t code_ = 0;
};

// EngineOK := false, EngineStatus := code; returns the failure as a value. The file
// primitives (file_record.h) fail this way, so that one called on its own leaves its status
// published; every other step returns Status(code) and leaves publishing to EngineCall.
Status Fail(std::int16_t code);

// Records `kind` (with `error` and `file`) as the cause of the failure `s` and returns `s`.
Status Because(Status s, CauseKind kind, int error, std::string_view file);

// The file layer's drive-not-ready flag (set when the medium is gone, cleared by ResetStatus).
extern bool DriveNotReady;

// The status of one public engine operation, published once, on the way out. Constructing it
// starts the operation: EngineOK true, EngineStatus 0, the drive-not-ready flag cleared. Finish
// records the operation's outcome, and the destructor publishes it (EngineOK false and
// EngineStatus the code for a failure, EngineOK true and 0 for success). The file primitives
// in between publish their own failures, and the clean-up after a failure may fail again;
// what the caller sees is only the outcome given to Finish, so no step needs to save and
// restore the status around another. Without a Finish the operation succeeded.
class EngineCall {
 public:
  EngineCall();
  ~EngineCall();
  EngineCall(const EngineCall&) = delete;
  EngineCall& operator=(const EngineCall&) = delete;

  void Finish(Status outcome) { outcome_ = outcome; }

 private:
  Status outcome_;
};

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_STATUS_H_
