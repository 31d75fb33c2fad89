#include "uikit/line_index.h"

namespace zelk::uikit {

LineIndex::~LineIndex() { Close(); }

bool LineIndex::Open(const std::string& name) {
  Close();
  int error = 0;
  // Only plain files can be shown: pipes and devices have no lines to come back to. The open
  // refuses them without waiting (FileKind::kRegularFile).
  if (!file_.TryOpen(name, FileKind::kRegularFile, &error)) {
    Close();
    return false;
  }
  bytes_before_open_ = file_.BytesRead();
  reader_.Restart();
  reader_.TryAtEnd(&error);  // drops a byte-order mark: line 0 starts after it
  const std::int64_t first = file_.Offset();
  if (error != 0 || first < 0) {
    Close();
    return false;
  }
  checkpoints_.assign(1, first);
  frontier_offset_ = first;
  return true;
}

void LineIndex::Close() {
  int error = 0;
  file_.TryClose(&error);  // nothing was written: a failed close loses nothing
  checkpoints_.clear();
  recent_.clear();
  texts_.clear();
  at_line_ = 0;
  frontier_line_ = 0;
  frontier_offset_ = 0;
  scanned_to_end_ = false;
  line_count_ = 0;
}

void LineIndex::Remember(std::int64_t line, std::int64_t offset) {
  if (recent_.size() >= kRecentLines) recent_.clear();
  recent_[line] = offset;
}

bool LineIndex::GoTo(std::int64_t n) {
  if (!is_open() || n < 0) return false;
  if (scanned_to_end_ && n >= line_count_) return false;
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
  // The reader itself may already be nearer: it goes on from where it is.
  if (at_line_ < line || at_line_ > n) {
    if (!file_.SeekTo(offset)) return false;
    reader_.ResumeWithin(reader_.line_ends());
    at_line_ = line;
  }
  // A read failure ends the walk: the file cannot be read any more, so what was read of it
  // is all there is (a failure in a line ends the file before that line).
  int error = 0;
  while (at_line_ < n && !reader_.TryAtEnd(&error)) {
    reader_.TryReadLine(scratch_, &error);
    if (error != 0) break;
    ++at_line_;
    const bool checkpoint = at_line_ == static_cast<std::int64_t>(checkpoints_.size()) * kStep;
    // Only the starts just before the line asked for: the lines around the view.
    const bool near_view = n - at_line_ <= 2 * kStep;
    if (checkpoint || near_view) {
      std::int64_t start = file_.Offset();
      if (checkpoint) checkpoints_.push_back(start);
      if (near_view) Remember(at_line_, start);
    }
  }
  if (error == 0) {
    if (at_line_ > frontier_line_) {
      frontier_line_ = at_line_;
      frontier_offset_ = file_.Offset();
    }
    if (at_line_ == n && !reader_.TryAtEnd(&error)) return true;
  }
  // Line at_line_ does not exist, so the file holds exactly at_line_ lines.
  scanned_to_end_ = true;
  line_count_ = at_line_;
  return false;
}

bool LineIndex::Exists(std::int64_t n) { return texts_.count(n) != 0 || GoTo(n); }

bool LineIndex::Line(std::int64_t n, std::string* text) {
  auto known = texts_.find(n);
  if (known != texts_.end()) {
    *text = known->second;
    return true;
  }
  text->clear();
  if (!GoTo(n)) return false;
  int error = 0;
  const std::string_view line = reader_.TryReadLine(scratch_, &error);
  if (error != 0) {
    // The file cannot be read any more: it ends before this line.
    scanned_to_end_ = true;
    line_count_ = n;
    return false;
  }
  text->assign(line);
  ++at_line_;
  Remember(at_line_, file_.Offset());
  if (texts_.size() >= kRecentTexts) texts_.clear();
  texts_[n] = *text;
  return true;
}

std::int64_t LineIndex::Count() {
  if (!is_open()) return 0;
  while (!scanned_to_end_) GoTo(frontier_line_ + kStep * 1024);
  return line_count_;
}

}  // namespace zelk::uikit
