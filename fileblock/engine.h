#ifndef ZELK_FILEBLOCK_ENGINE_H_
#define ZELK_FILEBLOCK_ENGINE_H_

// The public face of the fileblock database engine: what the importer calls. Every operation
// first resets the status (EngineOK true, EngineStatus 0) and publishes its outcome once, as it
// returns: on a failure EngineOK false and EngineStatus one of the engine's codes (status.h:
// EngineCall). Callers test EngineOK right after each call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelk::fileblock {

class FileLayer;  // file_layer.h

extern bool EngineOK;
extern std::int16_t EngineStatus;

// What lies behind a failure, beside its status number: the statuses keep the engine's own
// numbering, and a caller that reports more than the status text takes the cause from here.
enum class CauseKind : std::uint8_t {
  kNone,
  kSystem,              // a system call failed with `error` on `file`
  kInUse,               // `file` is locked by another program
  kNotClosedCorrectly,  // the data file's update flag is set
  kIndexMissing,        // `file` (the index file) does not exist
  kExists,              // `file` exists where a new file was to be created
};

struct EngineCauseInfo {
  std::int16_t status = 0;  // the status this cause explains
  CauseKind kind = CauseKind::kNone;
  int error = 0;     // errno for kSystem
  std::string file;  // the file concerned, as the engine names it
};

// The cause of the last operation's failure; kind kNone when there is none, or when it does
// not belong to EngineStatus. Reset with the status.
extern EngineCauseInfo EngineCause;

// "not closed correctly", "DEMO.IX is missing", "DEMO.DAT is in use by another program",
// "DEMO.IX already exists", or the system's text for the error ("Permission denied"); empty
// when EngineCause does not explain EngineStatus.
std::string EngineCauseText();

// EngineOK := true, EngineStatus := 0, drive-not-ready flag cleared, no cause.
void ResetStatus();

// The engine's message for a status number; empty text for a number without one.
std::string StatusText(int status);

struct FileblockDescriptor;
// The caller's reference to an open database; nullptr when none is open.
using Fileblock = FileblockDescriptor*;

using RecordNumber = std::int32_t;

struct KeyTableEntry {
  std::uint8_t KeyLen;     // 1 to 30
  std::uint8_t KeyOption;  // stored unchanged in the key's header
};

// At program start: empty lists, and an end-of-program step that closes every open fileblock.
void InitEngine();
// The end-of-program step InitEngine registers: closes every open fileblock.
void EngineExitHandler();

// Page buffers from the heap model, leaving `keep_free` bytes of it free. Returns the number
// of buffers; fewer than 6 fails with 10000 and keeps none.
std::int16_t InitPagestack(std::int32_t keep_free);
void ReleasePagestack();

// The heap model the engine's allocations are checked against (free bytes now, and the
// capacity; tests set a small capacity to reach the memory statuses).
std::int32_t FreeHeap();
void SetHeapCapacity(std::int32_t bytes);

void CreateFileblock(Fileblock& handle, std::string_view name, std::int32_t record_length,
                     std::int16_t key_count, const KeyTableEntry* table);
void OpenFileblock(Fileblock& handle, std::string_view name);
void CloseFileblock(Fileblock& handle);
// Closes every open fileblock, in the order they were opened; the first failure is the
// outcome. With nothing open it does nothing, and the status stays as it was.
void CloseAllFileblocks();

// Stores `record_length` bytes of `record` in a free or new slot. The engine never reads past
// `record_length`; a database whose record length differs from it is refused (10430) and
// nothing is written. A free chain that leads to slot 0 is refused with 10130 and stays as it
// was; a new slot that would take the data file past 2^31 - 1 bytes is refused with 10440.
// When the write of a new slot fails, the slot is taken back and the data file cut back to
// (SlotCount + 1) x RecordLength, so no part of it stays behind.
void AddRecord(Fileblock fb, RecordNumber& number, const std::uint8_t* record,
               std::size_t record_length);

// The record length of an open fileblock, as its data header gives it.
std::int32_t RecordLengthOf(Fileblock fb);

// The data file name the engine forms for a fileblock name (spaces removed, the part before
// ';', the extension DAT forced): "DEMO" -> "DEMO.DAT", "..\\DEMO" -> "..\\DEMO.DAT".
std::string DataFileName(std::string_view name);

// True when the named file exists (not a directory), found as the engine finds files: the
// exact name, or else a file in the same directory whose name differs only in letter case.
bool EngineFileExists(std::string_view path);

// The file layer the engine uses (the POSIX one unless a test installs another).
FileLayer& ActiveFileLayer();
void SetFileLayer(FileLayer* layer);  // nullptr puts the POSIX layer back

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_ENGINE_H_
