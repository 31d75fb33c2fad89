#ifndef ZELK_FILEBLOCK_FILE_RECORD_H_
#define ZELK_FILEBLOCK_FILE_RECORD_H_

// The engine's DOS-style file primitives over the active file layer (engine.h). Each primitive
// leaves EngineOK/EngineStatus alone when it succeeds and, when it fails, sets them and returns
// the failure:
//   errno of the call              create   open    erase   others (close, seek, read, write)
//   ENOENT, ENOTDIR                9900     9903    9903    10140
//   EMFILE, ENFILE                 9901     9901    10140   10140
//   EBADF                          10140    10140   10140   9904
//   EINVAL (open: access mode)     10140    9908    10140   10140
//   ENOMEDIUM, ENXIO, ENODEV       drive-not-ready flag, then 10110 for every primitive
//   ENOSPC, EDQUOT, EFBIG          10075 for every primitive (no room: as a short write)
//   anything else (EACCES, EIO)    10140
//   EEXIST (create)                10140, cause kExists (a new file is never made over another)
// Every errno is kept as the failure's cause (EngineCause).
// A read that gets fewer bytes than asked gives 10070, a write that puts fewer 10075.
// After every call the drive-not-ready check runs first (CheckCriticalError).
//
// Positioned transfers seek once and then move at most 65520 bytes per call; FileFillAt writes
// zero bytes in pieces of 1024.

#include <cstdint>
#include <string>
#include <string_view>

#include "fileblock/status.h"

namespace zelk::fileblock {

constexpr std::size_t kMaxFileNameLength = 64;
constexpr std::int32_t kTransferPiece = 65520;
constexpr std::int32_t kFillPiece = 1024;

struct FileRecord {
  enum class Locked { kNone, kShared, kExclusive };
  int handle = -1;                // -1 when the file is not open
  Locked locked = Locked::kNone;  // the lock this handle holds
  std::string name;               // at most 64 characters
  bool name_cut = false;          // the assigned name was longer than 64 characters
};

// Stores at most 64 characters of `name` and marks the file as not open. Cannot fail.
// A name that had to be cut names no file: create, open, erase and probe then act as for a
// path that does not exist (9900, 9903, 9903, false) and never touch the file whose name is
// the cut one. (Long names would otherwise make NAME.DAT, NAME.IX and NAME.DIA one file.)
void AssignFileName(FileRecord& file, std::string_view name);

// True when the file exists. No status of its own; a drive that is not ready gives 10110.
bool FileProbe(FileRecord& file);
// The drive check of FileProbe alone: 10110 when the file's drive is not ready, else success
// whether the file exists or not.
Status FileDriveCheck(FileRecord& file);

Status FileCreate(FileRecord& file);
Status FileOpen(FileRecord& file);
Status FileClose(FileRecord& file);
Status FileErase(FileRecord& file);
Status FileSeek(FileRecord& file, std::int32_t position);
Status FileSeekEnd(FileRecord& file);
// The file's length (seeks to the end).
Status FileLength(FileRecord& file, std::int64_t& length);
// Reads up to `count` bytes at the position; `done` receives how many came.
Status FileRead(FileRecord& file, std::uint8_t* buffer, std::uint16_t count, std::uint16_t& done);
Status FileReadExact(FileRecord& file, std::uint8_t* buffer, std::uint16_t count);
Status FileWrite(FileRecord& file, const std::uint8_t* buffer, std::uint16_t count);
// Transfers at a position. A range that would leave 0 .. 2^31 - 1 is refused with 10430
// before anything is done. FileWriteAt of 0 bytes sets the file's length to `position`.
Status FileReadAt(FileRecord& file, std::int32_t position, std::int32_t count,
                  std::uint8_t* buffer);
Status FileWriteAt(FileRecord& file, std::int32_t position, std::int32_t count,
                   const std::uint8_t* buffer);
Status FileFillAt(FileRecord& file, std::int32_t position, std::int32_t count);
// Commits the file. When the commit cannot be made on the handle, the file is closed and opened
// again instead (its position is then 0) and `reopened` says so.
Status FileFlush(FileRecord& file, bool* reopened = nullptr);

// Commits the file's data (fdatasync); commits the directory that holds the file.
Status FileSync(FileRecord& file);
Status FileSyncFolder(FileRecord& file);
// Locks the whole open file, shared or exclusive, without waiting. A lock another program
// holds fails with 10140 (the status of a DOS lock violation) and the cause kInUse.
Status FileLock(FileRecord& file, bool exclusive);

// Fails with 10110 (and clears the flag) when the drive-not-ready flag is set.
Status CheckCriticalError();

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_FILE_RECORD_H_
