#include "fileblock/database_check.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <unordered_set>
#include <utility>

#include "common/file_names.h"
#include "common/file_seam.h"
#include "common/thousands.h"
#include "fileblock/byte_order.h"
#include "fileblock/data_format.h"
#include "fileblock/file_names.h"
#include "fileblock/index_format.h"

namespace zelk::fileblock {
namespace {

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  static constexpr std::array<std::uint8_t, 4096> kZeros{};
  while (count > 0) {
    const std::size_t piece = std::min(count, kZeros.size());
    if (std::memcmp(bytes, kZeros.data(), piece) != 0) return false;
    bytes += piece;
    count -= piece;
  }
  return true;
}

// The file's length, or -1 when it does not exist.
std::int64_t FileLength(const std::string& path) {
  FileStatus status;
  return GetFileStatus(path, &status) ? status.size : -1;
}

// Hands out a file's bytes front to back in pieces; a piece that straddles two reads is put
// together in a buffer of its own.
class PieceReader {
 public:
  explicit PieceReader(InputFile& file) : file_(file) {}
  // The next `size` bytes, valid until the next call, or nullptr when the file ends first.
  const std::uint8_t* Next(std::size_t size) {
    if (file_.Available() == 0 && !file_.Fill()) return nullptr;
    if (file_.Available() >= size) {
      const auto* piece = reinterpret_cast<const std::uint8_t*>(file_.Data());
      file_.Consume(size);
      return piece;
    }
    if (joined_.size() < size) joined_.resize(size);
    std::size_t got = 0;
    while (got < size) {
      if (file_.Available() == 0 && !file_.Fill()) return nullptr;
      const std::size_t take = std::min(file_.Available(), size - got);
      std::memcpy(joined_.data() + got, file_.Data(), take);
      file_.Consume(take);
      got += take;
    }
    return joined_.data();
  }

 private:
  InputFile& file_;
  std::vector<std::uint8_t> joined_;
};

// Hands the faults of one file to the sink and counts them; faults of single slots or pages
// are handed on up to kListedPerFile and counted beyond.
class Findings {
 public:
  Findings(CheckSink& sink, DatabaseCheck& out, std::string file)
      : sink_(sink), out_(out), file_(std::move(file)) {}
  ~Findings() {
    if (unlisted_ > 0) Hand(0, Fault::kUnlisted, {static_cast<std::int64_t>(unlisted_)}, {});
  }
  void Add(int key, Fault fault, std::initializer_list<std::int64_t> values = {},
           std::string detail = {}) {
    ++out_.problem_count;
    Hand(key, fault, values, std::move(detail));
  }
  void AddItem(int key, Fault fault, std::initializer_list<std::int64_t> values,
               std::string detail = {}) {
    if (listed_ < kListedPerFile) {
      ++listed_;
      Add(key, fault, values, std::move(detail));
      return;
    }
    ++out_.problem_count;
    ++unlisted_;
  }

 private:
  void Hand(int key, Fault fault, std::initializer_list<std::int64_t> values, std::string detail) {
    Finding finding;
    finding.file = file_;
    finding.key = key;
    finding.fault = fault;
    std::size_t i = 0;
    for (std::int64_t v : values) finding.values[i++] = v;
    finding.detail = std::move(detail);
    sink_.Found(finding);
  }

  CheckSink& sink_;
  DatabaseCheck& out_;
  std::string file_;
  std::uint64_t listed_ = 0;
  std::uint64_t unlisted_ = 0;
};

// A chain of free slots (key 0) or of a key's free pages: `link_of` gives the link a member
// holds (found while reading the file), `in_file` the members the file holds. Returns the
// members seen.
template <typename LinkOf>
std::unordered_set<std::int32_t> WalkFreeChain(Findings& f, int key, std::int32_t head,
                                               std::int32_t free_count, std::int32_t count,
                                               std::int64_t in_file, LinkOf link_of) {
  std::unordered_set<std::int32_t> seen;
  std::int32_t member = head;
  std::int32_t from = 0;  // the head
  while (member != kEndOfChain) {
    if (member < 1 || member > count) {
      f.Add(key, Fault::kChainLink, {from, member, count});
      break;
    }
    if (!seen.insert(member).second) {
      f.Add(key, Fault::kChainTwice, {member});
      break;
    }
    if (member > in_file) {
      f.Add(key, Fault::kChainPastEnd, {member});
      break;
    }
    from = member;
    member = link_of(member);
  }
  if (static_cast<std::int64_t>(seen.size()) != free_count) {
    f.Add(key, Fault::kChainCount, {static_cast<std::int64_t>(seen.size()), free_count});
  }
  return seen;
}

struct DataFacts {
  bool header_read = false;
  DataHeader header;
};

// Bytes 16 to 19 as the engine writes them from the key count byte.
bool SignExtended(const std::uint8_t* header) {
  const std::uint8_t fill = (header[kKeyCountOffset] & 0x80) != 0 ? 0xFF : 0x00;
  return header[17] == fill && header[18] == fill && header[19] == fill;
}

DataFacts CheckDataFile(const std::string& path, std::int64_t length, const ExpectedShape& shape,
                        Findings& f) {
  DataFacts facts;
  InputFile in;
  in.Open(path);
  PieceReader reader(in);
  const std::uint8_t* bytes = reader.Next(kDataHeaderSize);
  if (bytes == nullptr) {
    f.Add(0, Fault::kHeaderCut, {length});
    in.Close();
    return facts;
  }
  facts.header_read = true;
  const DataHeader h = DecodeDataHeader(bytes);
  facts.header = h;
  if (h.update_flag != 0) f.Add(0, Fault::kUpdateFlag, {h.update_flag});
  if (h.key_count < 0 || h.key_count > kMaxKeys) {
    f.Add(0, Fault::kKeyCountByte, {bytes[kKeyCountOffset]});
  } else if (h.key_count != shape.key_count) {
    f.Add(0, Fault::kKeyCount, {h.key_count, shape.key_count});
  }
  if (!SignExtended(bytes)) f.Add(0, Fault::kKeyCountExtension);
  if (h.slot_count < 0) f.Add(0, Fault::kSlotCountNegative, {h.slot_count});
  if (h.free_count < 0) f.Add(0, Fault::kFreeCountNegative, {h.free_count});
  const std::int32_t rl = h.record_length;
  if (rl < kMinRecordLength) {
    f.Add(0, Fault::kRecordLengthBelowMinimum, {rl});
    in.Close();
    return facts;
  }
  if (rl != shape.record_length) f.Add(0, Fault::kRecordLength, {rl, shape.record_length});
  const std::int64_t slots = std::max<std::int32_t>(h.slot_count, 0);
  const std::int64_t expected = (slots + 1) * rl;
  if (length != expected) f.Add(0, Fault::kFileLength, {length, slots, rl});
  // A record length longer than the file (a damaged header) is not read into memory.
  bytes = rl <= length ? reader.Next(static_cast<std::size_t>(rl - kDataHeaderSize)) : nullptr;
  if (bytes != nullptr && !AllZero(bytes, static_cast<std::size_t>(rl - kDataHeaderSize)))
    f.Add(0, Fault::kHeaderSlotNotZero, {rl});

  // One pass over the slots. A slot whose link word is not 0 is either on the free chain or
  // a faulty record; which one is known after the walk, so its link and fault are kept.
  struct Linked {
    std::int32_t slot;
    std::int32_t link;
    std::string fault;
  };
  std::vector<Linked> linked;
  const bool check_records = shape.check_record != nullptr && rl == shape.record_length;
  const std::int64_t in_file = std::min<std::int64_t>(slots, length / rl - 1);
  for (std::int64_t s = 1; s <= in_file; ++s) {
    bytes = reader.Next(static_cast<std::size_t>(rl));
    if (bytes == nullptr) break;
    const std::int32_t link = GetInt32LE(bytes);
    std::string fault = check_records ? shape.check_record(bytes) : std::string();
    if (link != 0) {
      if (fault.empty()) fault = "link word is not 0";
      linked.push_back({static_cast<std::int32_t>(s), link, std::move(fault)});
    } else if (!fault.empty()) {
      f.AddItem(0, Fault::kSlotFault, {s}, std::move(fault));
    }
  }
  in.Close();

  const auto link_of = [&linked](std::int32_t slot) {
    auto it = std::lower_bound(linked.begin(), linked.end(), slot,
                               [](const Linked& l, std::int32_t s) { return l.slot < s; });
    return it != linked.end() && it->slot == slot ? it->link : 0;
  };
  const std::unordered_set<std::int32_t> free_slots =
      WalkFreeChain(f, 0, h.free_head, h.free_count, h.slot_count, in_file, link_of);
  for (const Linked& l : linked) {
    if (free_slots.count(l.slot) == 0) f.AddItem(0, Fault::kSlotFault, {l.slot}, l.fault);
  }
  return facts;
}

struct IndexFacts {
  int keys = 0;
  std::int64_t pages = 0;
};

IndexFacts CheckIndexFile(const std::string& path, std::int64_t length, int key_count,
                          const ExpectedShape& shape, Findings& f) {
  IndexFacts facts;
  InputFile in;
  in.Open(path);
  PieceReader reader(in);
  std::vector<KeyHeader> headers;
  std::int64_t row_size = 0;
  std::int32_t row_count = 0;
  for (int k = 1; k <= key_count; ++k) {
    const std::uint8_t* bytes = reader.Next(kKeyHeaderSize);
    if (bytes == nullptr) {
      f.Add(k, Fault::kKeyHeaderCut);
      in.Close();
      return facts;
    }
    const KeyHeader h = DecodeKeyHeader(bytes);
    const int key_len = KeyLenFor(h.page_size);
    if (key_len == 0) {
      f.Add(k, Fault::kPageSize, {h.page_size});
      in.Close();
      return facts;
    }
    if (k <= shape.key_count) {
      const KeyTableEntry& want = shape.keys[k - 1];
      if (key_len != want.KeyLen) f.Add(k, Fault::kKeyLength, {key_len, want.KeyLen});
      if (h.key_option != want.KeyOption)
        f.Add(k, Fault::kKeyOption, {h.key_option, want.KeyOption});
    }
    if (bytes[21] != 0) f.Add(k, Fault::kKeyHeaderByte21);
    if (h.page_count < 0) f.Add(k, Fault::kPageCountNegative, {h.page_count});
    if (h.free_count < 0) f.Add(k, Fault::kFreeCountNegative, {h.free_count});
    const std::size_t rest = static_cast<std::size_t>(h.page_size - kKeyHeaderSize);
    bytes = reader.Next(rest);
    if (bytes == nullptr) {
      f.Add(k, Fault::kRowZeroCut);
      in.Close();
      return facts;
    }
    if (!AllZero(bytes, rest)) f.Add(k, Fault::kKeyAreaNotZero);
    headers.push_back(h);
    row_size += h.page_size;
    row_count = std::max(row_count, h.page_count);
    facts.pages += std::max<std::int32_t>(h.page_count, 0);
  }
  facts.keys = key_count;
  const std::int64_t expected = (static_cast<std::int64_t>(row_count) + 1) * row_size;
  if (length != expected) f.Add(0, Fault::kFileLength, {length, row_count, row_size});

  // One pass over the rows; the first four bytes of every page (the item count, or the link
  // of a free page) are kept until the free chains are known.
  const std::int64_t rows_in_file = length / row_size - 1;
  std::vector<std::vector<std::int32_t>> heads(headers.size());
  for (std::int64_t row = 1; row <= rows_in_file; ++row) {
    for (std::size_t k = 0; k < headers.size(); ++k) {
      const std::uint8_t* bytes = reader.Next(static_cast<std::size_t>(headers[k].page_size));
      if (bytes == nullptr) break;
      if (row <= headers[k].page_count) heads[k].push_back(GetInt32LE(bytes));
    }
  }
  in.Close();

  for (std::size_t k = 0; k < headers.size(); ++k) {
    const KeyHeader& h = headers[k];
    const int key = static_cast<int>(k + 1);
    const std::vector<std::int32_t>& first = heads[k];
    const std::int64_t pages_in_file = static_cast<std::int64_t>(first.size());
    const auto link_of = [&first](std::int32_t page) { return first[page - 1]; };
    const std::unordered_set<std::int32_t> free_pages =
        WalkFreeChain(f, key, h.free_head, h.free_count, h.page_count, pages_in_file, link_of);
    for (std::int64_t p = 1; p <= pages_in_file; ++p) {
      if (free_pages.count(static_cast<std::int32_t>(p)) != 0) continue;
      const std::int32_t items = static_cast<std::int16_t>(first[p - 1] & 0xFFFF);
      if (items < 0 || items > kMaxItems) f.AddItem(key, Fault::kItemCount, {p, items});
    }
  }
  return facts;
}

// A shared lock on a file for as long as the object lives. A file that cannot be opened for
// it is checked without one (its reads then report why).
class ReaderLock {
 public:
  explicit ReaderLock(const std::string& path) : ops_(CurrentFileOps()) {
    fd_ = ops_.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd_ >= 0) writer_holds_ = ops_.lock(fd_, false) != 0 && errno == EAGAIN;
  }
  ~ReaderLock() {
    if (fd_ >= 0) ops_.close(fd_);
  }
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;
  bool writer_holds() const { return writer_holds_; }

 private:
  const FileOps ops_;  // the calls that opened the file close it
  int fd_ = -1;
  bool writer_holds_ = false;
};

}  // namespace

DatabaseCheck CheckDatabase(std::string_view name, const ExpectedShape& shape, CheckSink& sink) {
  const FileblockNames names = SplitFileblockName(CleanFileblockName(name));
  DatabaseCheck out;
  out.data_file = ResolveNameCase(MakeFileName(names.data, "DAT"));
  out.index_file = ResolveNameCase(MakeFileName(names.index, "IX"));
  const std::string& data = out.data_file;
  const std::string& index = out.index_file;
  const std::string dialog = ResolveNameCase(MakeFileName(names.data, "DIA"));
  {
    Findings data_findings(sink, out, data);
    const std::int64_t data_length = FileLength(data);
    if (data_length < 0) {
      data_findings.Add(0, Fault::kNoDataFile);
      return out;
    }
    out.data_exists = true;
    // Readers share the lock; a writer's exclusive lock makes the check stop at once.
    const ReaderLock lock(data);
    if (lock.writer_holds()) {
      out.in_use = true;
      data_findings.Add(0, Fault::kInUse);
      return out;
    }
    const DataFacts facts = CheckDataFile(data, data_length, shape, data_findings);
    out.not_closed = facts.header_read && facts.header.update_flag != 0;
    out.header_read = facts.header_read;
    if (facts.header_read) {
      const DataHeader& h = facts.header;
      out.header = h;
      Findings index_findings(sink, out, index);
      const std::int64_t index_length = FileLength(index);
      const int keys = h.key_count < 0 || h.key_count > kMaxKeys ? 0 : h.key_count;
      if (keys > 0 && index_length < 0) {
        index_findings.Add(0, Fault::kIndexMissing);
        out.index = DatabaseCheck::Index::kMissing;
      } else if (keys == 0 && index_length >= 0) {
        index_findings.Add(0, Fault::kIndexNotUsed);
        out.index = DatabaseCheck::Index::kNotUsed;
      } else if (keys > 0) {
        const IndexFacts ix = CheckIndexFile(index, index_length, keys, shape, index_findings);
        out.index = DatabaseCheck::Index::kChecked;
        out.keys = ix.keys;
        out.pages = ix.pages;
      }
    }
  }
  if (FileLength(dialog) >= 0) {
    Findings dialog_findings(sink, out, dialog);
    dialog_findings.Add(0, Fault::kRepairPending);
  }
  return out;
}

}  // namespace zelk::fileblock
