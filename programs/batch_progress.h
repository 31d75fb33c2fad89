#ifndef ZELK_PROGRAMS_BATCH_PROGRESS_H_
#define ZELK_PROGRAMS_BATCH_PROGRESS_H_

// The progress line of a run from the command line: one line on standard error, rewritten in
// place at most ten times a second, with the share of the input's bytes read (left out when
// the input is not a regular file) and the lines or records so far; erased at the end. Shown
// only when standard error is a terminal and --quiet was not given; the terminal's modes are
// never touched.

#include <chrono>
#include <cstdint>
#include <string>

#include "common/text_file.h"

namespace zelk::shell {

class ProgressLine {
 public:
  // `unit` is "lines" or "records"; `input_path` the file whose bytes are counted.
  void Start(bool wanted, const std::string& program, const std::string& unit,
             const std::string& input_path);
  // Shows `count` and the share of `input` read, unless the line was shown less than a
  // tenth of a second ago.
  void Show(std::int64_t count, const InputFile& input);
  // Removes the line (nothing when none is shown).
  void Erase();
  bool active() const { return active_; }

 private:
  bool active_ = false;
  std::string prefix_;
  std::string unit_;
  std::int64_t input_size_ = -1;  // -1: not a regular file
  std::size_t shown_length_ = 0;
  std::chrono::steady_clock::time_point next_{};
};

// The run's one progress line (the error reports erase it first).
ProgressLine& TheProgressLine();

}  // namespace zelk::shell

#endif  // ZELK_PROGRAMS_BATCH_PROGRESS_H_
