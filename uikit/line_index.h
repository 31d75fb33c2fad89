#ifndef ZELK_UIKIT_LINE_INDEX_H_
#define ZELK_UIKIT_LINE_INDEX_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zelk::uikit {

// The lines of a text file, read on demand, so that a file of any size opens at once and
// memory stays small: the file is scanned only as far as a request needs, and the start of
// every kStep-th line is remembered so that a jump back costs at most kStep lines of reading.
//
// Lines are DOS text lines: a carriage return ends a line and a line feed right after it
// belongs to it; Ctrl-Z (1A hex) ends the text; a line is cut after kMaxLine bytes. Lines are
// numbered from 0.
class LineIndex {
 public:
  static constexpr std::size_t kMaxLine = 255;
  static constexpr std::int64_t kStep = 64;
  static constexpr std::size_t kBlockSize = 256 * 1024;
  // Line starts found lately, kept for the lines around the view.
  static constexpr std::size_t kRecentLines = 4096;

  LineIndex() = default;
  ~LineIndex();
  LineIndex(const LineIndex&) = delete;
  LineIndex& operator=(const LineIndex&) = delete;

  // Opens the file for reading (a file open before is closed). False when it cannot be
  // opened or is no plain file (a directory, a pipe, a device); the index is then empty.
  bool Open(const std::string& name);
  void Close();
  bool is_open() const { return fd_ >= 0; }

  // True when line n exists.
  bool Exists(std::int64_t n);
  // Line n (at most kMaxLine bytes) into *text; false, with *text emptied, past the end.
  bool Line(std::int64_t n, std::string* text);
  // The number of lines (scans the rest of the file the first time).
  std::int64_t Count();
  // Bytes of the file read so far from disk (for tests of the lazy reading).
  std::uint64_t bytes_read() const { return bytes_read_; }
  std::size_t checkpoints() const { return checkpoints_.size(); }

 private:
  // Offset where the line starting at `start` ends (its CR, a Ctrl-Z or the end of the
  // file); *next receives the start of the next line.
  std::int64_t LineEnd(std::int64_t start, std::int64_t* next);
  // The start offset of line n, or -1 when it does not exist.
  std::int64_t StartOf(std::int64_t n);
  void Remember(std::int64_t line, std::int64_t offset);
  // True when a line starts at this offset (text left and no Ctrl-Z there).
  bool LineAt(std::int64_t offset);
  // Makes the block cache hold `offset`; false past the end of the file.
  bool Load(std::int64_t offset);

  int fd_ = -1;
  std::int64_t size_ = 0;
  std::int64_t text_end_ = 0;  // the size, or the offset of a Ctrl-Z once one was met
  // checkpoints_[j] is the start of line j * kStep.
  std::vector<std::int64_t> checkpoints_;
  std::map<std::int64_t, std::int64_t> recent_;
  // The scan frontier: the start of line frontier_line_ is frontier_offset_.
  std::int64_t frontier_line_ = 0;
  std::int64_t frontier_offset_ = 0;
  bool scanned_to_end_ = false;
  std::int64_t line_count_ = 0;  // valid once scanned_to_end_
  std::vector<char> block_;
  std::int64_t block_start_ = 0;
  std::size_t block_len_ = 0;
  std::uint64_t bytes_read_ = 0;
};

}  // namespace zelk::uikit

#endif  // ZELK_UIKIT_LINE_INDEX_H_
