#include "fileblock/roll_forward.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "fileblock/byte_order.h"
#include "fileblock/data_format.h"
#include "fileblock/engine.h"
#include "fileblock/file_layer.h"
#include "fileblock/file_names.h"
#include "fileblock/file_record.h"
#include "fileblock/index_format.h"

namespace zelk::fileblock {
namespace {

std::string Str(std::int64_t n) { return std::to_string(n); }

Status Refuse(RepairReport& report, std::string why) {
  report.refusal = std::move(why);
  return Status(kDataFileCorrupt);
}

struct FreeSlot {
  std::int32_t slot;
  std::int32_t link;
};

// True when the free slots' links form one chain through all of them, ending with -1;
// `head` receives its first slot.
bool FormOneChain(const std::vector<FreeSlot>& free, std::int32_t& head) {
  head = kEndOfChain;
  if (free.empty()) return true;
  std::unordered_map<std::int32_t, std::int32_t> link_of;
  for (const FreeSlot& f : free) link_of[f.slot] = f.link;
  std::unordered_map<std::int32_t, int> linked_to;
  for (const FreeSlot& f : free) {
    if (f.link == kEndOfChain) continue;
    if (link_of.count(f.link) == 0 || ++linked_to[f.link] > 1) return false;
  }
  std::int32_t first = kEndOfChain;
  for (const FreeSlot& f : free) {
    if (linked_to.count(f.slot) != 0) continue;
    if (first != kEndOfChain) return false;  // two heads
    first = f.slot;
  }
  if (first == kEndOfChain) return false;  // a ring
  std::size_t walked = 0;
  for (std::int32_t s = first; s != kEndOfChain; s = link_of[s]) {
    if (++walked > free.size()) return false;
  }
  if (walked != free.size()) return false;
  head = first;
  return true;
}

// The index file of a database with keys: present, and its key headers those of the shape. A
// new database's key headers (never written) are written now.
Status MendIndex(const FileblockNames& names, const ExpectedShape& shape, bool fresh,
                 RepairReport& report) {
  FileRecord index;
  AssignFileName(index, MakeFileName(names.index, "IX"));
  if (Status s = FileOpen(index); !s.ok()) {
    if (s.code() != kFileNotFound) return s;
    if (!fresh) return Refuse(report, index.name + " is missing");
    // A creation stopped before it made the index file: it is made now.
    if (Status c = FileCreate(index); !c.ok()) return c;
  }
  std::int64_t length = 0;
  Status s = FileLength(index, length);
  std::int32_t row_size = 0;
  for (int k = 1; k <= shape.key_count; ++k) row_size += PageSizeFor(shape.keys[k - 1].KeyLen);
  // A new database's index file holds its header row and nothing else: it is written whole.
  if (s.ok() && fresh && length > row_size) {
    s = Refuse(report, index.name + " is " + Str(length) + " bytes long, not " + Str(row_size) +
                           " as a new index file");
  }
  if (s.ok() && fresh) s = FileFillAt(index, 0, row_size);
  std::int32_t row_offset = 0;
  for (int k = 1; s.ok() && k <= shape.key_count; ++k) {
    const KeyTableEntry& key = shape.keys[k - 1];
    const std::int32_t page_size = PageSizeFor(key.KeyLen);
    if (fresh) {
      KeyHeader h;
      h.page_size = page_size;
      h.key_option = key.KeyOption;
      const KeyHeaderBytes bytes = EncodeKeyHeader(h);
      s = FileWriteAt(index, row_offset, kKeyHeaderSize, bytes.data());
    } else if (length < row_offset + kKeyHeaderSize) {
      s = Refuse(report, index.name + ": key " + Str(k) + "'s header is not whole");
    } else {
      KeyHeaderBytes bytes{};
      s = FileReadAt(index, row_offset, kKeyHeaderSize, bytes.data());
      if (s.ok() && DecodeKeyHeader(bytes.data()).page_size != page_size) {
        s = Refuse(report, index.name + ": key " + Str(k) + "'s header is damaged");
      }
    }
    row_offset += page_size;
  }
  if (s.ok() && fresh) s = FileSync(index);
  const Status closed = FileClose(index);
  return s.ok() ? closed : s;
}

// The roll forward on the open, locked data file.
Status RollForward(FileRecord& data, const FileblockNames& names, const ExpectedShape& shape,
                   RepairReport& report) {
  std::int64_t length = 0;
  if (Status s = FileLength(data, length); !s.ok()) return s;
  if (length > kMaxFileOffset) return Refuse(report, data.name + " is longer than 2^31 - 1 bytes");
  DataHeaderBytes bytes{};
  const std::int32_t head_bytes = static_cast<std::int32_t>(std::min<std::int64_t>(length, 21));
  if (Status s = FileReadAt(data, 0, head_bytes, bytes.data()); !s.ok()) return s;
  const bool zero_head = std::all_of(bytes.begin(), bytes.begin() + kUpdateFlagOffset,
                                     [](std::uint8_t b) { return b == 0; });
  if (length < kDataHeaderSize) {
    // A creation stopped before it wrote the header: nothing but zeros can be in it.
    if (!zero_head) {
      return Refuse(report, data.name + ": the header is " + Str(length) + " bytes long, not 21");
    }
    bytes[kUpdateFlagOffset] = 1;
  }
  const DataHeader h = DecodeDataHeader(bytes.data());
  if (h.update_flag == 0) return Status::Ok();  // closed correctly: nothing to mend

  report.fresh = zero_head;
  const std::int32_t rl = report.fresh ? shape.record_length : h.record_length;
  const int keys = report.fresh ? shape.key_count : h.key_count;
  const std::int64_t counted = report.fresh ? 0 : h.slot_count;
  if (rl != shape.record_length) {
    return Refuse(report, data.name + " holds records of " + Str(rl) + " bytes, not " +
                              Str(shape.record_length));
  }
  if (keys != shape.key_count) {
    return Refuse(report, data.name + " has " + Str(keys) + " keys, not " + Str(shape.key_count));
  }
  if (counted < 0) return Refuse(report, data.name + ": the slot count is negative");
  if (length < rl && report.fresh) {
    // The header slot of a creation that stopped: the provisional header, then the zeros of
    // the slot. The file says "new database, not closed" at every point on the way.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(length));
    if (Status s = FileReadAt(data, 0, static_cast<std::int32_t>(length), head.data()); !s.ok()) {
      return s;
    }
    for (std::int64_t i = kDataHeaderSize; i < length; ++i) {
      if (head[i] != 0) return Refuse(report, data.name + ": the header slot is not whole");
    }
    DataHeader provisional;
    provisional.free_head = 0;
    provisional.update_flag = 1;
    const DataHeaderBytes out = EncodeDataHeader(provisional);
    if (Status s = FileWriteAt(data, 0, kDataHeaderSize, out.data()); !s.ok()) return s;
    if (Status s = FileFillAt(data, kDataHeaderSize, rl - kDataHeaderSize); !s.ok()) return s;
    length = rl;
  }
  if (length < rl) return Refuse(report, data.name + ": the header slot is not whole");
  const std::int64_t whole = length / rl - 1;  // record slots wholly in the file
  if (whole < counted) {
    return Refuse(report, data.name + " holds " + Str(whole) + " slots, fewer than the " +
                              Str(counted) + " its header counts");
  }
  if (keys >= 1) {
    if (Status s = MendIndex(names, shape, report.fresh, report); !s.ok()) return s;
  }

  // One pass over the slots, a run of them per read.
  std::vector<FreeSlot> free;
  const std::int64_t per_read = std::max<std::int64_t>(1, kTransferPiece / rl);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(per_read * rl));
  for (std::int64_t first = 1; first <= whole; first += per_read) {
    const std::int64_t n = std::min(per_read, whole - first + 1);
    if (Status s = FileReadAt(data, static_cast<std::int32_t>(first * rl),
                              static_cast<std::int32_t>(n * rl), buffer.data());
        !s.ok()) {
      return s;
    }
    for (std::int64_t i = 0; i < n; ++i) {
      const std::uint8_t* slot = buffer.data() + i * rl;
      const std::int64_t number = first + i;
      const std::int32_t link = GetInt32LE(slot);
      bool record = link == 0;
      if (record && number > counted && shape.check_record != nullptr) {
        record = shape.check_record(slot).empty();
      }
      if (record) {
        ++report.kept;
      } else {
        free.push_back({static_cast<std::int32_t>(number), link});
      }
    }
  }

  std::int32_t head = kEndOfChain;
  if (!FormOneChain(free, head)) {
    // Linked anew in slot order; only free slots are written.
    for (std::size_t i = 0; i < free.size(); ++i) {
      std::uint8_t link[4];
      PutInt32LE(link, i + 1 < free.size() ? free[i + 1].slot : kEndOfChain);
      if (Status s = FileWriteAt(data, static_cast<std::int32_t>(free[i].slot * rl), 4, link);
          !s.ok()) {
        return s;
      }
      free[i].link = i + 1 < free.size() ? free[i + 1].slot : kEndOfChain;
    }
    head = free.front().slot;
  }
  report.cut_bytes = length - (whole + 1) * rl;
  if (report.cut_bytes > 0) {
    if (Status s = FileWriteAt(data, static_cast<std::int32_t>((whole + 1) * rl), 0, nullptr);
        !s.ok()) {
      return s;
    }
  }
  report.free_slots = static_cast<std::int64_t>(free.size());

  // The slots are on the medium before the header that counts them, and the header before
  // the repair reports success.
  if (Status s = FileSync(data); !s.ok()) return s;
  DataHeader mended;
  mended.free_head = head;
  mended.free_count = static_cast<std::int32_t>(free.size());
  mended.slot_count = static_cast<std::int32_t>(whole);
  mended.record_length = rl;
  mended.key_count = static_cast<std::int8_t>(keys);
  mended.update_flag = 0;
  const DataHeaderBytes out = EncodeDataHeader(mended);
  if (Status s = FileWriteAt(data, 0, kDataHeaderSize, out.data()); !s.ok()) return s;
  if (Status s = FileSync(data); !s.ok()) return s;
  report.mended = true;
  return Status::Ok();
}

Status RepairSteps(std::string_view name, const ExpectedShape& shape, RepairReport& report) {
  report = RepairReport{};
  const FileblockNames names = SplitFileblockName(CleanFileblockName(name));
  FileRecord data;
  AssignFileName(data, MakeFileName(names.data, "DAT"));
  report.data_file = ActiveFileLayer().Resolve(data.name);
  if (Status s = FileOpen(data); !s.ok()) return s;
  Status s = FileLock(data, true);
  if (s.ok()) s = RollForward(data, names, shape, report);
  const Status closed = FileClose(data);
  if (!s.ok()) return s;
  if (!closed.ok()) return closed;

  // Opened as the programs open it: a pending dialog file is replayed, and the mended
  // database is shown to open.
  FileRecord dialog;
  AssignFileName(dialog, MakeFileName(names.data, "DIA"));
  const bool dialog_pending = FileProbe(dialog);
  Fileblock fb = nullptr;
  OpenFileblock(fb, name);
  if (!EngineOK) return Status(EngineStatus);
  report.dialog_replayed = dialog_pending;
  CloseFileblock(fb);
  if (!EngineOK) return Status(EngineStatus);
  return Status::Ok();
}

}  // namespace

void RepairDatabase(std::string_view name, const ExpectedShape& shape, RepairReport& report) {
  EngineCall call;
  call.Finish(RepairSteps(name, shape, report));
}

}  // namespace zelk::fileblock
