#ifndef ZELK_PROGRAMS_BATCH_PROGRESS_H_
#define ZELK_PROGRAMS_BATCH_PROGRESS_H_

// The progress line of a run from the command line: one line on standard error, rewritten in
// place about ten times a second, with the share of the input's bytes read (left out when the
// input is not a regular file) and the lines or records so far; erased at the end. Shown only
// when standard error is a terminal and --quiet was not given; the terminal's modes are never
// touched.
//
// The count is noted for every line or record, and the clock looked at every 64th of them and
// before every read of the input. A read that is likely to wait (a slow pipe) first shows the
// count it would otherwise leave standing: at once when the line is due, else after waiting
// with poll() until it is due, unless bytes arrive first. So the line lags the count by no
// more than a tenth of a second, however slowly the input comes.

#include <cstdint>
#include <string>

#include "common/file_seam.h"
#include "platform/system_clock.h"

namespace zelk::programs {

class ProgressLine {
 public:
  // `unit` is "lines" or "records"; `input_path` the file whose bytes are counted. While the
  // line is active it watches the file calls (FileWaitHooks) until Erase.
  void Start(bool wanted, const std::string& program, const std::string& unit,
             const std::string& input_path);
  // Notes `count`, the lines or records taken from `input` so far; cheap enough for every one.
  void Count(std::int64_t count, const InputFile& input) {
    count_ = count;
    input_ = &input;
    if (++uncounted_ >= kCountsPerClockCheck) {
      uncounted_ = 0;
      ShowIfDue();
    }
  }
  // Removes the line and stops showing it (nothing is written when none is shown).
  void Erase();
  // Stops showing the line and leaves it as it stands, with whatever the terminal echoed
  // after it (a ^C), and starts a fresh line below it.
  void EndLine();
  bool active() const { return active_; }

 private:
  static constexpr int kCountsPerClockCheck = 64;
  static constexpr std::int64_t kIntervalMs = 100;

  static void BeforeFileWait(bool likely_to_wait);
  void BeforeWait(bool likely_to_wait);
  void ShowIfDue();
  void Show(std::int64_t now_ms);
  void Stop();

  bool active_ = false;
  std::string prefix_;
  std::string unit_;
  std::int64_t input_size_ = -1;  // -1: not a regular file
  std::size_t shown_length_ = 0;
  std::int64_t count_ = 0;
  std::int64_t shown_count_ = 0;
  const InputFile* input_ = nullptr;
  int uncounted_ = 0;
  std::int64_t next_ms_ = 0;
  platform::SystemClock clock_;
};

// The run's one progress line (the error reports erase it first).
ProgressLine& TheProgressLine();

}  // namespace zelk::programs

#endif  // ZELK_PROGRAMS_BATCH_PROGRESS_H_
