#ifndef ZELK_UIKIT_LINE_INDEX_H_
#define ZELK_UIKIT_LINE_INDEX_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/file_seam.h"
#include "common/line_reader.h"
#include "common/short_string.h"

namespace zelk::uikit {

// The lines of a text file, read on demand, so that a file of any size opens at once and
// memory stays small: the file is scanned only as far as a request needs, and the start of
// every kStep-th line is remembered so that a jump back costs at most kStep lines of reading.
//
// Lines are read by the program's one line reader (common/line_reader.h), so the viewer
// shows the lines the converter reads: DOS and Unix line ends, Ctrl-Z ending the text, a
// byte-order mark dropped, UTF-8 lines in the PC set, each line cut after kMaxLine bytes.
// Lines are numbered from 0.
class LineIndex {
 public:
  static constexpr std::size_t kMaxLine = 255;
  static constexpr std::int64_t kStep = 64;
  // The unit in which the reading is measured (tests of the lazy reading).
  static constexpr std::size_t kBlockSize = 256 * 1024;
  // Line starts found lately, kept for the lines around the view.
  static constexpr std::size_t kRecentLines = 4096;
  // Texts of the lines shown lately: a redraw reads nothing again.
  static constexpr std::size_t kRecentTexts = 256;

  LineIndex() = default;
  ~LineIndex();
  LineIndex(const LineIndex&) = delete;
  LineIndex& operator=(const LineIndex&) = delete;

  // Opens the file for reading (a file open before is closed). False when it cannot be
  // opened or is no plain file (a directory, a pipe, a device); the index is then empty.
  bool Open(const std::string& name);
  void Close();
  bool is_open() const { return file_.IsOpen(); }

  // True when line n exists.
  bool Exists(std::int64_t n);
  // Line n (at most kMaxLine bytes) into *text; false, with *text emptied, past the end.
  bool Line(std::int64_t n, std::string* text);
  // The number of lines (scans the rest of the file the first time).
  std::int64_t Count();
  // Bytes of the file read so far from disk (for tests of the lazy reading).
  std::uint64_t bytes_read() const { return file_.BytesRead() - bytes_before_open_; }
  std::size_t checkpoints() const { return checkpoints_.size(); }

 private:
  // Puts the reader at the start of line n; false when line n does not exist (or the file
  // cannot be read any more: what was read is then all of it).
  bool GoTo(std::int64_t n);
  void Remember(std::int64_t line, std::int64_t offset);

  InputFile file_;
  LineReader reader_{file_};
  std::uint64_t bytes_before_open_ = 0;
  // The line whose start the reader is at.
  std::int64_t at_line_ = 0;
  // checkpoints_[j] is the start of line j * kStep.
  std::vector<std::int64_t> checkpoints_;
  std::map<std::int64_t, std::int64_t> recent_;
  std::map<std::int64_t, std::string> texts_;
  // The scan frontier: the start of line frontier_line_ is frontier_offset_.
  std::int64_t frontier_line_ = 0;
  std::int64_t frontier_offset_ = 0;
  bool scanned_to_end_ = false;
  std::int64_t line_count_ = 0;  // valid once scanned_to_end_
  char scratch_[Str255::kCapacity];
};

}  // namespace zelk::uikit

#endif  // ZELK_UIKIT_LINE_INDEX_H_
