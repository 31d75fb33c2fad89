/*
 * Draws a progress line on standard error by returning to column 1 and overwriting it. Start
 * decides whether anything is shown and must come before Show; Erase clears the text before other
 * output. The three share the length of the text last drawn, which tells how many columns need
 * blanking.
 */
#include "programs/batch_progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace zelk::shell {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(100);

std::string WithThousands(std::int64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // With 1234567 a comma goes in where 6 and 3 digits are left, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace

void ProgressLine::Start(bool wanted, const std::string& program, const std::string& unit,
                         const std::string& input_path) {
  active_ = wanted && ::isatty(STDERR_FILENO) == 1;
  prefix_ = program + ": ";
  unit_ = unit;
  FileStatus status;
  input_size_ = GetFileStatus(input_path, &status) && S_ISREG(status.mode) ? status.size : -1;
  shown_length_ = 0;
  // Due at once, so the first Show draws without waiting for the interval.
  next_ = std::chrono::steady_clock::now();
}

void ProgressLine::Show(std::int64_t count, const InputFile& input) {
  if (!active_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return;
  next_ = now + kInterval;
  std::string text = prefix_;
  if (input_size_ > 0) {
    // Bytes taken into the buffer so far: whole buffers, the last one perhaps partly.
    const double read = static_cast<double>(input.FillCount()) * InputFile::kBufferSize;
    // A file of one and a half buffers gives 66 after the first fill; the second would give 133
    // and is held at 100.
    const int percent =
        static_cast<int>(std::min(100.0, 100.0 * read / static_cast<double>(input_size_)));
    text += std::to_string(percent) + "% ";
  }
  text += WithThousands(count) + " " + unit_;
  const std::size_t length = text.size();
  // Spaces cover the rest of a longer previous line; they are not counted in the stored length.
  if (length < shown_length_) text.append(shown_length_ - length, ' ');
  text.insert(text.begin(), '\r');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  shown_length_ = length;
}

void ProgressLine::Erase() {
  if (!active_ || shown_length_ == 0) return;
  std::string blank = "\r" + std::string(shown_length_, ' ') + "\r";
  std::fwrite(blank.data(), 1, blank.size(), stderr);
  std::fflush(stderr);
  shown_length_ = 0;
}

ProgressLine& TheProgressLine() {
  static ProgressLine line;
  return line;
}

}  // namespace zelk::shell
