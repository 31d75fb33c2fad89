#include "fileblock/database_check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/thousands.h"
#include "fileblock/byte_order.h"
#include "fileblock/data_format.h"
#include "fileblock/file_names.h"
#include "fileblock/index_format.h"

namespace zelk::fileblock {
namespace {

// Compares against a block of zeros 4096 bytes at a time: 5000 bytes take pieces of 4096 and 904.
// A count of 0 is true.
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

// A file of the database opened for reading for as long as the object lives, its length, and
// its bytes handed out front to back in pieces, read one after the other into a buffer of
// kReadSize bytes (of a piece's size for a longer piece), so memory does not grow with the file.
class CheckedFile {
 public:
  static constexpr std::size_t kReadSize = 64 * 1024;

  // `is_file` false (the name is a directory) refuses the open with EISDIR, as the system's
  // open of a directory for reading a file does.
  CheckedFile(FileLayer& files, const std::string& path, bool is_file) : files_(files) {
    open_error_ = is_file ? files.OpenForReading(path, handle_) : EISDIR;
    if (open_error_ != 0) return;
    // The length, then back to the start: the reads go on from where each one ended.
    error_ = files.SeekEnd(handle_, length_);
    if (error_ == 0) error_ = files.Seek(handle_, 0);
  }
  ~CheckedFile() {
    // Nothing was written: a close that fails loses nothing.
    if (open_error_ == 0) (void)files_.Close(handle_);
  }
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  int open_error() const { return open_error_; }
  // The errno of a read that failed (0: none).
  int error() const { return error_; }
  std::int64_t length() const { return length_; }
  int handle() const { return handle_; }

  // The next `size` bytes, valid until the next call, or nullptr when the file ends first or a
  // read fails (error() then tells why).
  const std::uint8_t* Next(std::size_t size) {
    if (error_ != 0) return nullptr;
    if (end_ - start_ < size) {
      // The unread bytes go to the buffer's start and the reads fill the rest behind them.
      std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
      end_ -= start_;
      start_ = 0;
      if (buffer_.size() < size) buffer_.resize(size);
      while (end_ < size) {
        std::size_t done = 0;
        error_ = files_.Read(handle_, buffer_.data() + end_, buffer_.size() - end_, done);
        if (error_ != 0 || done == 0) return nullptr;
        end_ += done;
      }
    }
    const std::uint8_t* piece = buffer_.data() + start_;
    start_ += size;
    return piece;
  }

 private:
  FileLayer& files_;
  int handle_ = -1;
  int open_error_ = 0;
  int error_ = 0;
  std::int64_t length_ = 0;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kReadSize);
  std::size_t start_ = 0;  // the unread bytes of the buffer: [start_, end_)
  std::size_t end_ = 0;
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
  // Key count 5 needs three bytes 00 after it; a byte of 0x80 or more, a negative count, needs
  // three of FF.
  const std::uint8_t fill = (header[kKeyCountOffset] & 0x80) != 0 ? 0xFF : 0x00;
  return header[17] == fill && header[18] == fill && header[19] == fill;
}

// Reads the data file through `reader`; a read that fails ends the check of it (reader.error()).
DataFacts CheckDataFile(CheckedFile& reader, const ExpectedShape& shape, Findings& f) {
  DataFacts facts;
  const std::int64_t length = reader.length();
  const std::uint8_t* bytes = reader.Next(kDataHeaderSize);
  if (bytes == nullptr) {
    if (reader.error() == 0) f.Add(0, Fault::kHeaderCut, {length});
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
    return facts;
  }
  if (rl != shape.record_length) f.Add(0, Fault::kRecordLength, {rl, shape.record_length});
  const std::int64_t slots = std::max<std::int32_t>(h.slot_count, 0);
  const std::int64_t expected = (slots + 1) * rl;
  if (length != expected) f.Add(0, Fault::kFileLength, {length, slots, rl});
  // A record length longer than the file (a damaged header) is not read into memory.
  bytes = rl <= length ? reader.Next(static_cast<std::size_t>(rl - kDataHeaderSize)) : nullptr;
  if (reader.error() != 0) return facts;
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
  if (reader.error() != 0) return facts;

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

// Reads the index file through `reader`; a read that fails ends the check of it
// (reader.error()).
IndexFacts CheckIndexFile(CheckedFile& reader, int key_count, const ExpectedShape& shape,
                          Findings& f) {
  IndexFacts facts;
  const std::int64_t length = reader.length();
  std::vector<KeyHeader> headers;
  std::int64_t row_size = 0;
  std::int32_t row_count = 0;
  for (int k = 1; k <= key_count; ++k) {
    const std::uint8_t* bytes = reader.Next(kKeyHeaderSize);
    if (bytes == nullptr) {
      if (reader.error() == 0) f.Add(k, Fault::kKeyHeaderCut);
      return facts;
    }
    const KeyHeader h = DecodeKeyHeader(bytes);
    const int key_len = KeyLenFor(h.page_size);
    if (key_len == 0) {
      f.Add(k, Fault::kPageSize, {h.page_size});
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
      if (reader.error() == 0) f.Add(k, Fault::kRowZeroCut);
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
  if (reader.error() != 0) return facts;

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

// A file that could not be opened or read: the check ends with the failure in `out`.
bool Failed(DatabaseCheck& out, const CheckedFile& file, const std::string& name) {
  if (file.open_error() == 0 && file.error() == 0) return false;
  out.failure.error = file.open_error() != 0 ? file.open_error() : file.error();
  out.failure.step = file.open_error() != 0 ? DatabaseCheck::Failure::Step::kOpening
                                            : DatabaseCheck::Failure::Step::kReading;
  out.failure.file = name;
  return true;
}

}  // namespace

DatabaseCheck CheckDatabase(FileLayer& files, std::string_view name, const ExpectedShape& shape,
                            CheckSink& sink) {
  const FileblockNames names = SplitFileblockName(CleanFileblockName(name));
  DatabaseCheck out;
  out.data_file = files.Resolve(MakeFileName(names.data, "DAT"));
  out.index_file = files.Resolve(MakeFileName(names.index, "IX"));
  const std::string& data = out.data_file;
  const std::string& index = out.index_file;
  const std::string dialog = files.Resolve(MakeFileName(names.data, "DIA"));
  bool is_file = false;
  {
    Findings data_findings(sink, out, data);
    if (files.Probe(data, is_file) != 0) {
      data_findings.Add(0, Fault::kNoDataFile);
      return out;
    }
    out.data_exists = true;
    CheckedFile dat(files, data, is_file);
    // Readers share the lock; a writer's exclusive lock makes the check stop at once. (A file
    // that takes no lock is checked without one.)
    if (dat.open_error() == 0 && files.Lock(dat.handle(), false) == EAGAIN) {
      out.in_use = true;
      data_findings.Add(0, Fault::kInUse);
      return out;
    }
    if (Failed(out, dat, data)) return out;
    const DataFacts facts = CheckDataFile(dat, shape, data_findings);
    if (Failed(out, dat, data)) return out;
    out.not_closed = facts.header_read && facts.header.update_flag != 0;
    out.header_read = facts.header_read;
    if (facts.header_read) {
      const DataHeader& h = facts.header;
      out.header = h;
      Findings index_findings(sink, out, index);
      const bool index_exists = files.Probe(index, is_file) == 0;
      const int keys = h.key_count < 0 || h.key_count > kMaxKeys ? 0 : h.key_count;
      if (keys > 0 && !index_exists) {
        index_findings.Add(0, Fault::kIndexMissing);
        out.index = DatabaseCheck::Index::kMissing;
      } else if (keys == 0 && index_exists) {
        index_findings.Add(0, Fault::kIndexNotUsed);
        out.index = DatabaseCheck::Index::kNotUsed;
      } else if (keys > 0) {
        CheckedFile ix_file(files, index, is_file);
        if (Failed(out, ix_file, index)) return out;
        const IndexFacts ix = CheckIndexFile(ix_file, keys, shape, index_findings);
        if (Failed(out, ix_file, index)) return out;
        out.index = DatabaseCheck::Index::kChecked;
        out.keys = ix.keys;
        out.pages = ix.pages;
      }
    }
  }
  if (files.Probe(dialog, is_file) == 0) {
    Findings dialog_findings(sink, out, dialog);
    dialog_findings.Add(0, Fault::kRepairPending);
  }
  return out;
}

}  // namespace zelk::fileblock
