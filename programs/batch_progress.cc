#include "programs/batch_progress.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/thousands.h"

namespace zelk::programs {

void ProgressLine::Start(bool wanted, const std::string& program, const std::string& unit,
                         const std::string& input_path) {
  active_ = wanted && ::isatty(STDERR_FILENO) == 1;
  prefix_ = program + ": ";
  unit_ = unit;
  FileStatus status;
  input_size_ = GetFileStatus(input_path, &status) && S_ISREG(status.mode) ? status.size : -1;
  shown_length_ = 0;
  count_ = shown_count_ = 0;
  input_ = nullptr;
  uncounted_ = 0;
  next_ms_ = clock_.NowMs();
  if (active_) {
    FileWaitHooks hooks;
    hooks.before_wait = &ProgressLine::BeforeFileWait;
    SetFileWaitHooks(hooks);
  }
}

void ProgressLine::BeforeFileWait(bool likely_to_wait) {
  TheProgressLine().BeforeWait(likely_to_wait);
}

void ProgressLine::BeforeWait(bool likely_to_wait) {
  if (!active_ || count_ == shown_count_) return;
  if (!likely_to_wait) {
    ShowIfDue();
    return;
  }
  std::int64_t now = clock_.NowMs();
  if (now < next_ms_ && input_ != nullptr && input_->Descriptor() >= 0) {
    // Shown a moment ago: wait for the input until the line is due. Bytes that come first
    // mean the read will not wait, and the count soon changes again.
    pollfd wanted{input_->Descriptor(), POLLIN, 0};
    const int ready = ::poll(&wanted, 1, static_cast<int>(next_ms_ - now));
    // A break that cut the wait short ends the run before the read, which would wait on.
    if (ready < 0) EndOnBreak();
    if (ready > 0) return;
    now = clock_.NowMs();
  }
  Show(now);
}

void ProgressLine::ShowIfDue() {
  if (!active_ || count_ == shown_count_) return;
  const std::int64_t now = clock_.NowMs();
  if (now >= next_ms_) Show(now);
}

void ProgressLine::Show(std::int64_t now_ms) {
  next_ms_ = now_ms + kIntervalMs;
  shown_count_ = count_;
  std::string text = prefix_;
  if (input_size_ > 0 && input_ != nullptr) {
    // Bytes taken into the buffer so far: whole buffers, the last one perhaps partly.
    const double read = static_cast<double>(input_->FillCount()) * InputFile::kBufferSize;
    const int percent =
        static_cast<int>(std::min(100.0, 100.0 * read / static_cast<double>(input_size_)));
    text += std::to_string(percent) + "% ";
  }
  text += WithThousands(count_) + " " + unit_;
  const std::size_t length = text.size();
  if (length < shown_length_) text.append(shown_length_ - length, ' ');
  text.insert(text.begin(), '\r');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  shown_length_ = length;
}

void ProgressLine::Stop() {
  if (!active_) return;
  active_ = false;
  SetFileWaitHooks({});
}

void ProgressLine::Erase() {
  if (active_ && shown_length_ > 0) {
    std::string blank = "\r" + std::string(shown_length_, ' ') + "\r";
    std::fwrite(blank.data(), 1, blank.size(), stderr);
    std::fflush(stderr);
  }
  shown_length_ = 0;
  Stop();
}

void ProgressLine::EndLine() {
  Stop();
  shown_length_ = 0;
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

ProgressLine& TheProgressLine() {
  static ProgressLine line;
  return line;
}

}  // namespace zelk::programs
