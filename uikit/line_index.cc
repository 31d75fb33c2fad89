#include "uikit/line_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zelk::uikit {
namespace {

constexpr char kCtrlZ = 0x1A;

}  // namespace

LineIndex::~LineIndex() { Close(); }

bool LineIndex::Open(const std::string& name) {
  Close();
  int fd;
  do {
    // Not blocking: a named pipe must not hang the program here.
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info {};
  // Only plain files can be shown: pipes and devices have no lines to come back to.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<std::int64_t>(info.st_size);
  text_end_ = size_;
  checkpoints_.assign(1, 0);
  recent_.clear();
  frontier_line_ = 0;
  frontier_offset_ = 0;
  scanned_to_end_ = false;
  line_count_ = 0;
  block_.resize(kBlockSize);
  block_start_ = 0;
  block_len_ = 0;
  bytes_read_ = 0;
  return true;
}

void LineIndex::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  text_end_ = 0;
  checkpoints_.clear();
  recent_.clear();
  block_.clear();
  block_.shrink_to_fit();
  block_len_ = 0;
  scanned_to_end_ = false;
  line_count_ = 0;
  frontier_line_ = 0;
  frontier_offset_ = 0;
}

bool LineIndex::Load(std::int64_t offset) {
  if (offset >= block_start_ && offset < block_start_ + static_cast<std::int64_t>(block_len_)) {
    return true;
  }
  if (fd_ < 0 || offset >= size_) return false;
  std::int64_t start = offset - offset % static_cast<std::int64_t>(kBlockSize);
  ssize_t got;
  do {
    got = ::pread(fd_, block_.data(), kBlockSize, static_cast<off_t>(start));
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    // The file shrank or cannot be read any more: what is left of it is the end.
    size_ = text_end_ = std::min(text_end_, offset);
    block_len_ = 0;
    return false;
  }
  block_start_ = start;
  block_len_ = static_cast<std::size_t>(got);
  bytes_read_ += static_cast<std::uint64_t>(got);
  return offset < block_start_ + static_cast<std::int64_t>(block_len_);
}

bool LineIndex::LineAt(std::int64_t offset) {
  if (offset >= text_end_ || !Load(offset)) return false;
  if (block_[static_cast<std::size_t>(offset - block_start_)] == kCtrlZ) {
    text_end_ = offset;
    return false;
  }
  return true;
}

std::int64_t LineIndex::LineEnd(std::int64_t start, std::int64_t* next) {
  std::int64_t pos = start;
  while (pos < text_end_ && Load(pos)) {
    std::size_t from = static_cast<std::size_t>(pos - block_start_);
    std::size_t limit = block_len_;
    if (text_end_ - block_start_ < static_cast<std::int64_t>(limit)) {
      limit = static_cast<std::size_t>(text_end_ - block_start_);
    }
    const char* base = block_.data();
    const void* cr = std::memchr(base + from, '\r', limit - from);
    std::size_t stop =
        cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : limit;
    const void* z = std::memchr(base + from, kCtrlZ, stop - from);
    if (z != nullptr) {
      text_end_ = block_start_ + (static_cast<const char*>(z) - base);
      *next = text_end_;
      return text_end_;
    }
    if (cr != nullptr) {
      std::int64_t end = block_start_ + static_cast<std::int64_t>(stop);
      std::int64_t after = end + 1;
      if (after < text_end_ && Load(after) &&
          block_[static_cast<std::size_t>(after - block_start_)] == '\n') {
        ++after;
      }
      *next = after;
      return end;
    }
    pos = block_start_ + static_cast<std::int64_t>(limit);
  }
  std::int64_t end = std::min(pos, text_end_);
  *next = end;
  return end;
}

void LineIndex::Remember(std::int64_t line, std::int64_t offset) {
  if (recent_.size() >= kRecentLines) recent_.clear();
  recent_[line] = offset;
}

std::int64_t LineIndex::StartOf(std::int64_t n) {
  if (fd_ < 0 || n < 0) return -1;
  if (scanned_to_end_ && n >= line_count_) return -1;
  std::int64_t line;
  std::int64_t offset;
  if (n >= frontier_line_) {
    line = frontier_line_;
    offset = frontier_offset_;
  } else {
    std::size_t j = static_cast<std::size_t>(n / kStep);
    line = static_cast<std::int64_t>(j) * kStep;
    offset = checkpoints_[j];
  }
  // A start found lately and nearer to n saves the walk over the lines before it (which may
  // be very long ones).
  auto near = recent_.upper_bound(n);
  if (near != recent_.begin()) {
    --near;
    if (near->first >= line) {
      line = near->first;
      offset = near->second;
    }
  }
  while (line < n) {
    if (!LineAt(offset)) break;
    std::int64_t next;
    LineEnd(offset, &next);
    offset = next;
    ++line;
    // Only the starts just before the line asked for: the lines around the view.
    if (n - line <= 2 * kStep) Remember(line, offset);
    if (line > frontier_line_) {
      frontier_line_ = line;
      frontier_offset_ = offset;
      if (line % kStep == 0) checkpoints_.push_back(offset);
    }
  }
  if (line == n && LineAt(offset)) return offset;
  // Line `line` does not exist, so the file holds exactly `line` lines.
  scanned_to_end_ = true;
  line_count_ = line;
  return -1;
}

bool LineIndex::Exists(std::int64_t n) { return StartOf(n) >= 0; }

bool LineIndex::Line(std::int64_t n, std::string* text) {
  text->clear();
  std::int64_t start = StartOf(n);
  if (start < 0) return false;
  // Only the first kMaxLine bytes are wanted: the line's end need not be found.
  std::int64_t limit = std::min(start + static_cast<std::int64_t>(kMaxLine), text_end_);
  for (std::int64_t pos = start; pos < limit;) {
    if (!Load(pos)) break;
    std::size_t from = static_cast<std::size_t>(pos - block_start_);
    std::size_t take =
        std::min<std::size_t>(static_cast<std::size_t>(limit - pos), block_len_ - from);
    const char* base = block_.data() + from;
    const void* cr = std::memchr(base, '\r', take);
    std::size_t stop =
        cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : take;
    const void* z = std::memchr(base, kCtrlZ, stop);
    if (z != nullptr) {
      stop = static_cast<std::size_t>(static_cast<const char*>(z) - base);
      text_end_ = pos + static_cast<std::int64_t>(stop);
    }
    text->append(base, stop);
    if (stop < take) break;
    pos += static_cast<std::int64_t>(take);
  }
  return true;
}

std::int64_t LineIndex::Count() {
  if (fd_ < 0) return 0;
  while (!scanned_to_end_) StartOf(frontier_line_ + kStep * 1024);
  return line_count_;
}

}  // namespace zelk::uikit
