/*
 * Carries out the engine's file primitives by calling the active file layer and turning the errno
 * it returns into an engine status. The usual path is one layer call followed by AfterCall, which
 * runs the drive check, picks the status by the kind of call and attaches the errno as the cause.
 * FileRecord carries the state between calls: AssignFileName sets the name, opening or creating
 * fills in the handle that the transfers use, and closing resets it. The positioned transfers are
 * built from a range check, one seek and a run of sequential reads or writes. DriveNotReady is
 * engine-wide state, so a flag raised elsewhere can make the next call here fail.
 */
#include "fileblock/file_record.h"

#include <array>
#include <cerrno>

#include "fileblock/byte_order.h"
#include "fileblock/engine.h"
#include "fileblock/file_layer.h"

namespace zelk::fileblock {
namespace {

// The same errno means different things to different calls, so the status is chosen by kind:
// ENOENT is 9900 for kCreate, 9903 for kOpen and kErase, and 10140 for kHandle, which covers the
// calls on an open file.
enum class Kind { kCreate, kOpen, kErase, kHandle };

bool IsMediumGone(int error) { return error == ENOMEDIUM || error == ENXIO || error == ENODEV; }

// No room for the bytes: the disk is full, the user's quota is used up, or the file would pass
// the process's file-size limit. DOS reported all of these as a short write.
bool IsNoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

Status StatusFor(Kind kind, int error);

// The status for a failed call of `kind` with `error` on `file`, the error kept as its cause;
// the drive check comes first.
Status AfterCall(Kind kind, int error, const FileRecord& file) {
  // The error goes through the shared flag instead of being returned directly, so a drive failure
  // found by this call and one flagged earlier take the same path through CheckCriticalError.
  if (IsMediumGone(error)) DriveNotReady = true;
  if (Status s = CheckCriticalError(); !s.ok()) {
    // With error 0 the flag was already set before this call, so there is no errno to attach as a
    // cause.
    return error != 0 ? Because(s, CauseKind::kSystem, error, file.name) : s;
  }
  if (error == 0) return Status::Ok();
  // EEXIST has no status of its own and ends as 10140; the kExists cause is what lets a caller
  // tell it from other unexpected errors.
  const CauseKind cause =
      kind == Kind::kCreate && error == EEXIST ? CauseKind::kExists : CauseKind::kSystem;
  return Because(StatusFor(kind, error), cause, error, file.name);
}

Status StatusFor(Kind kind, int error) {
  // Tested before the kind, so running out of room gives 10075 even for a create or a flush.
  if (IsNoRoom(error)) return Fail(kFileWriteError);
  const bool not_found = error == ENOENT || error == ENOTDIR;
  const bool too_many = error == EMFILE || error == ENFILE;
  switch (kind) {
    case Kind::kCreate:
      if (not_found) return Fail(kInvalidPathName);
      if (too_many) return Fail(kTooManyOpenFiles);
      break;
    case Kind::kOpen:
      if (not_found) return Fail(kFileNotFound);
      if (too_many) return Fail(kTooManyOpenFiles);
      if (error == EINVAL) return Fail(kInvalidAccessMode);
      break;
    case Kind::kErase:
      if (not_found) return Fail(kFileNotFound);
      break;
    case Kind::kHandle:
      if (error == EBADF) return Fail(kInvalidFileDescriptor);
      break;
  }
  return Fail(kUnexpectedDosError);
}

}  // namespace

Status CheckCriticalError() {
  if (!DriveNotReady) return Status::Ok();
  // Cleared as it is reported, so one drive failure fails one call and does not repeat on the
  // next.
  DriveNotReady = false;
  return Fail(kDriveNotReady);
}

void AssignFileName(FileRecord& file, std::string_view name) {
  file.name.assign(name.substr(0, kMaxFileNameLength));
  // Measured on the full name, since the stored one is already cut: 70 characters store 64 and set
  // name_cut, exactly 64 leave it false.
  file.name_cut = name.size() > kMaxFileNameLength;
  file.handle = -1;
}

namespace {

// Probes the file; `exists` tells whether it is there. Fails only with 10110.
Status ProbeFile(FileRecord& file, bool& exists) {
  exists = false;
  // Returns before the layer and the drive check, so a flag that is already set stays set for the
  // next call.
  if (file.name_cut) return Status::Ok();
  bool is_file = false;
  const int error = ActiveFileLayer().Probe(file.name, is_file);
  if (IsMediumGone(error)) DriveNotReady = true;
  if (Status s = CheckCriticalError(); !s.ok()) return s;
  // An error that is not a drive failure, such as EACCES, counts as "not there" and leaves the
  // engine status alone. A directory counts as existing, because is_file is not looked at.
  exists = error == 0;
  return Status::Ok();
}

}  // namespace

bool FileProbe(FileRecord& file) {
  bool exists = false;
  return ProbeFile(file, exists).ok() && exists;
}

Status FileDriveCheck(FileRecord& file) {
  bool exists = false;
  return ProbeFile(file, exists);
}

namespace {

// FileCreate and FileOpen: `call` (FileLayer::Create or Open) gives the file its handle.
Status TakeHandle(FileRecord& file, Kind kind,
                  int (FileLayer::*call)(const std::string& name, int& handle)) {
  // A cut name is treated as if the layer had answered ENOENT, so the file that really bears the
  // 64-character name is not touched.
  if (file.name_cut) return AfterCall(kind, ENOENT, file);
  int handle = -1;
  const int error = (ActiveFileLayer().*call)(file.name, handle);
  if (Status s = AfterCall(kind, error, file); !s.ok()) return s;
  // Stored only after success, so a failed call leaves the record's handle as it was. An earlier
  // handle is overwritten without being closed; close the record before opening it again.
  file.handle = handle;
  return Status::Ok();
}

}  // namespace

Status FileCreate(FileRecord& file) { return TakeHandle(file, Kind::kCreate, &FileLayer::Create); }

Status FileOpen(FileRecord& file) { return TakeHandle(file, Kind::kOpen, &FileLayer::Open); }

Status FileClose(FileRecord& file) {
  const int error = ActiveFileLayer().Close(file.handle);
  // When the close fails, the record keeps its handle and lock state.
  if (Status s = AfterCall(Kind::kHandle, error, file); !s.ok()) return s;
  file.handle = -1;
  file.locked = FileRecord::Locked::kNone;
  return Status::Ok();
}

Status FileErase(FileRecord& file) {
  if (file.name_cut) return AfterCall(Kind::kErase, ENOENT, file);
  return AfterCall(Kind::kErase, ActiveFileLayer().Erase(file.name), file);
}

Status FileSeek(FileRecord& file, std::int32_t position) {
  return AfterCall(Kind::kHandle, ActiveFileLayer().Seek(file.handle, position), file);
}

Status FileSeekEnd(FileRecord& file) {
  std::int64_t length = 0;
  return FileLength(file, length);
}

Status FileLength(FileRecord& file, std::int64_t& length) {
  return AfterCall(Kind::kHandle, ActiveFileLayer().SeekEnd(file.handle, length), file);
}

Status FileRead(FileRecord& file, std::uint8_t* buffer, std::uint16_t count, std::uint16_t& done) {
  std::size_t got = 0;
  const int error = ActiveFileLayer().Read(file.handle, buffer, count, got);
  // The cast loses nothing, because the layer reads at most `count` bytes and `count` is itself 16
  // bits wide.
  done = static_cast<std::uint16_t>(got);
  return AfterCall(Kind::kHandle, error, file);
}

Status FileReadExact(FileRecord& file, std::uint8_t* buffer, std::uint16_t count) {
  std::uint16_t done = 0;
  if (Status s = FileRead(file, buffer, count, done); !s.ok()) return s;
  // The end of the file is no error to FileRead; here it becomes 10070. The bytes that did come
  // are already in the buffer.
  if (done < count) return Fail(kFileReadError);
  return Status::Ok();
}

Status FileWrite(FileRecord& file, const std::uint8_t* buffer, std::uint16_t count) {
  std::size_t done = 0;
  const int error = ActiveFileLayer().Write(file.handle, buffer, count, done);
  if (Status s = AfterCall(Kind::kHandle, error, file); !s.ok()) return s;
  // A short write comes back from the layer without an errno, so it needs its own test; it gives
  // the same status as ENOSPC.
  if (done < count) return Fail(kFileWriteError);
  return Status::Ok();
}

Status FileReadAt(FileRecord& file, std::int32_t position, std::int32_t count,
                  std::uint8_t* buffer) {
  if (!RangeFits(position, count)) return Fail(kDataFileCorrupt);
  if (Status s = FileSeek(file, position); !s.ok()) return s;
  // The position moves on with each read, so the one seek above serves all pieces: 70000 bytes go
  // as 65520 and 4480. The remainder is at most 65520 and so fits the 16-bit count below.
  while (count > kTransferPiece) {
    if (Status s = FileReadExact(file, buffer, kTransferPiece); !s.ok()) return s;
    buffer += kTransferPiece;
    count -= kTransferPiece;
  }
  return FileReadExact(file, buffer, static_cast<std::uint16_t>(count));
}

Status FileWriteAt(FileRecord& file, std::int32_t position, std::int32_t count,
                   const std::uint8_t* buffer) {
  if (!RangeFits(position, count)) return Fail(kDataFileCorrupt);
  if (Status s = FileSeek(file, position); !s.ok()) return s;
  // The test must stay `>` and not `>=`: a count of exactly 65520 would otherwise finish with a
  // write of 0 bytes, which cuts the file at that position. The last write is empty only when the
  // caller asked for 0 bytes.
  while (count > kTransferPiece) {
    if (Status s = FileWrite(file, buffer, kTransferPiece); !s.ok()) return s;
    buffer += kTransferPiece;
    count -= kTransferPiece;
  }
  return FileWrite(file, buffer, static_cast<std::uint16_t>(count));
}

Status FileFillAt(FileRecord& file, std::int32_t position, std::int32_t count) {
  static constexpr std::array<std::uint8_t, kFillPiece> kFill{};
  if (!RangeFits(position, count)) return Fail(kDataFileCorrupt);
  if (Status s = FileSeek(file, position); !s.ok()) return s;
  // A fill of 9640 bytes writes nine pieces of 1024 (9216) and then 424. As in FileWriteAt, a
  // whole multiple ends with a full piece, and a count of 0 sets the file's length.
  while (count > kFillPiece) {
    if (Status s = FileWrite(file, kFill.data(), kFillPiece); !s.ok()) return s;
    count -= kFillPiece;
  }
  return FileWrite(file, kFill.data(), static_cast<std::uint16_t>(count));
}

Status FileSync(FileRecord& file) {
  return AfterCall(Kind::kHandle, ActiveFileLayer().Sync(file.handle), file);
}

Status FileSyncFolder(FileRecord& file) {
  // Works by name and needs no open handle, yet uses the handle kind, so a missing directory gives
  // 10140 and not 9903.
  return AfterCall(Kind::kHandle, ActiveFileLayer().SyncFolder(file.name), file);
}

Status FileLock(FileRecord& file, bool exclusive) {
  const int error = ActiveFileLayer().Lock(file.handle, exclusive);
  // Taken out before AfterCall, which would give the same 10140 but with the general kSystem
  // cause, hiding that the file is merely in use.
  if (error == EAGAIN) {
    return Because(Fail(kUnexpectedDosError), CauseKind::kInUse, error, file.name);
  }
  if (Status s = AfterCall(Kind::kHandle, error, file); !s.ok()) return s;
  file.locked = exclusive ? FileRecord::Locked::kExclusive : FileRecord::Locked::kShared;
  return Status::Ok();
}

Status FileFlush(FileRecord& file, bool* reopened) {
  if (reopened != nullptr) *reopened = false;
  const int error = ActiveFileLayer().Flush(file.handle);
  // Both errors must be caught before AfterCall, which would report them as 10140. If the open
  // below fails, the file stays closed with handle -1.
  if (error == EMFILE || error == ENFILE) {
    // No handle to commit through: close and open the file again, which commits it as well.
    if (Status s = FileClose(file); !s.ok()) return s;
    const FileRecord::Locked held = file.locked;
    if (Status s = FileOpen(file); !s.ok()) return s;
    // The close gave up the lock; another program may have taken it in between.
    if (held != FileRecord::Locked::kNone) {
      if (Status s = FileLock(file, held == FileRecord::Locked::kExclusive); !s.ok()) return s;
    }
    if (reopened != nullptr) *reopened = true;
    return Status::Ok();
  }
  return AfterCall(Kind::kHandle, error, file);
}

}  // namespace zelk::fileblock
