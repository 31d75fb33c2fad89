// CloseFileblock and CloseAllFileblocks: pending pages and headers are written, the files
// closed and the fileblock freed.

#include "fileblock/close_fileblock.h"

#include <algorithm>

#include "fileblock/data_format.h"
#include "fileblock/engine.h"
#include "fileblock/fileblock_descriptor.h"
#include "fileblock/heap_model.h"
#include "fileblock/pagestack.h"
#include "fileblock/section_headers.h"

namespace zelk::fileblock {
namespace {

// Closes the open fileblock `fb` (in the list). Returns 10110 and leaves it open when a drive
// is not ready; otherwise the fileblock is gone (`closed` says so) and the outcome is 10160
// when any step failed.
Status CloseListed(FileblockDescriptor* fb, bool& closed) {
  closed = false;
  if (Status s = FileDriveCheck(fb->data); !s.ok()) return s;
  if (fb->key_count >= 1) {
    if (Status s = FileDriveCheck(fb->index); !s.ok()) return s;
  }
  // The cause of the first step that fails explains the outcome (10160).
  EngineCauseInfo first_cause;
  const auto step = [&first_cause](bool done) {
    if (!done && first_cause.kind == CauseKind::kNone) first_cause = EngineCause;
    return done;
  };
  bool ok = step(FlushFileblock(*fb).ok());
  if (fb->key_count >= 1) {
    // Pages and key headers written by this fileblock reach the medium before the data header
    // says the database was closed correctly.
    if (ok && fb->update_mark) ok = step(FileSync(fb->index).ok());
    ok = step(FileClose(fb->index).ok()) && ok;
  }
  std::uint8_t flag = 1;
  if (ok) ok = step(FileReadAt(fb->data, kUpdateFlagOffset, 1, &flag).ok());
  if (flag != 0 || !ok) {
    // Durable order: the records are on the medium before the header that counts them is
    // written, and the header is on the medium before the close reports success. A power cut
    // in between leaves the update flag set, never counts of slots that read back as zeros.
    if (ok) ok = step(FileSync(fb->data).ok());
    ok = step(WriteDataHeader(*fb, ok ? 0 : 1).ok()) && ok;
    if (ok) ok = step(FileSync(fb->data).ok());
  }
  ok = step(FileClose(fb->data).ok()) && ok;

  auto& list = FileblockList();
  auto it = std::find_if(list.begin(), list.end(), [fb](const auto& p) { return p.get() == fb; });
  FreeDescriptor(*it);
  list.erase(it);
  HeapGive(kListNodeHeapSize);
  closed = true;
  if (ok) return Status::Ok();
  return Because(Status(kNotCorrectlyClosed), first_cause.kind, first_cause.error,
                 first_cause.file);
}

}  // namespace

Status CloseOpenFileblock(Fileblock& handle) {
  if (!IsOpenFileblock(handle)) return Status(kFileblockNotOpen);
  bool closed = false;
  const Status s = CloseListed(handle, closed);
  if (closed) handle = nullptr;
  return s;
}

Status CloseEveryFileblock() {
  std::vector<FileblockDescriptor*> open;
  for (const auto& fb : FileblockList()) open.push_back(fb.get());
  Status first;
  for (FileblockDescriptor* fb : open) {
    bool closed = false;
    const Status s = CloseListed(fb, closed);
    if (first.ok()) first = s;
  }
  return first;
}

void CloseFileblock(Fileblock& handle) {
  EngineCall call;
  call.Finish(CloseOpenFileblock(handle));
}

void CloseAllFileblocks() {
  // With nothing open the status of the operation before stays as it was.
  if (FileblockList().empty()) return;
  EngineCall call;
  call.Finish(CloseEveryFileblock());
}

}  // namespace zelk::fileblock
