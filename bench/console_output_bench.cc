// How much the console costs a busy loop: the converter shows a line counter in its status
// window for every line of the download, the importer prints one "*" per record. Both must
// cost nanoseconds per call, with frames going to the terminal at most every 20 ms.
//
// Usage: console_output_bench [calls]   (default 20 million)
//
// Also measures the converter's status window counting every line.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/console.h"
#include "common/window_kit.h"
#include "converter/front_end.h"
#include "platform/screen.h"
#include "platform/system_clock.h"
#include "platform/terminal.h"

namespace {

// A terminal that counts frames and does the work of a real renderer's comparison.
class CountingTerminal : public zelk::platform::Terminal {
 public:
  void Present(const zelk::platform::Screen& screen) override {
    ++frames;
    int changed = 0;
    for (int i = 0; i < zelk::platform::Screen::kCells; ++i) {
      if (!(screen.cells()[i] == shown_.cells()[i])) ++changed;
    }
    shown_ = screen;
    cells_changed += changed;
  }
  bool ReadInput(zelk::platform::InputEvent&, int) override { return false; }
  void Beep() override {}
  bool HasColour() const override { return true; }
  void Restore() override {}
  long frames = 0;
  long cells_changed = 0;

 private:
  zelk::platform::Screen shown_;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  long calls = argc > 1 ? std::atol(argv[1]) : 20000000L;
  CountingTerminal term;
  zelk::platform::SystemClock clock;
  zelk::con_bind(&term, &clock);
  zelk::con_init();
  zelk::win_init();
  zelk::win_open(10, 20, 6, 40, 0x1E, 0x1F, 1, 0x07, 2, 0);

  char counter[16];
  auto start = std::chrono::steady_clock::now();
  for (long i = 1; i <= calls; ++i) {
    int n = std::snprintf(counter, sizeof counter, "%ld", i);
    zelk::win_write(2, 2, std::string_view(counter, static_cast<std::size_t>(n)));
  }
  double counter_s = Seconds(start);
  long counter_frames = term.frames;
  std::printf(
      "line counter: %ld win_write calls in %.3f s = %.1f ns/call (snprintf included), %ld "
      "frames\n",
      calls, counter_s, counter_s * 1e9 / static_cast<double>(calls), counter_frames);

  start = std::chrono::steady_clock::now();
  for (long i = 1; i <= calls; ++i) zelk::win_write(3, 2, "12345678");
  double plain_s = Seconds(start);
  std::printf("fixed text: %ld win_write calls in %.3f s = %.1f ns/call\n", calls, plain_s,
              plain_s * 1e9 / static_cast<double>(calls));

  zelk::win_close();

  // The converter's status window, shown every count as the conversion loop does.
  {
    zelk::converter::FrontEndState screens;
    zelk::converter::StatusWindow status(screens);
    const long frames_before = term.frames;
    start = std::chrono::steady_clock::now();
    for (long i = 1; i <= calls; ++i) status.ShowLineCount(static_cast<std::int32_t>(i));
    const double status_s = Seconds(start);
    std::printf("status window: %ld counts in %.3f s = %.2f ns/count, %ld frames\n", calls,
                status_s, status_s * 1e9 / static_cast<double>(calls), term.frames - frames_before);
    zelk::win_close();
  }

  long frames_before_stars = term.frames;
  long stars = calls / 20;
  start = std::chrono::steady_clock::now();
  for (long i = 0; i < stars; ++i) zelk::con_write("*");
  double stars_s = Seconds(start);
  std::printf("standard output: %ld con_write(\"*\") in %.3f s = %.1f ns/call, %ld frames\n", stars,
              stars_s, stars_s * 1e9 / static_cast<double>(stars),
              term.frames - frames_before_stars);
  zelk::con_bind(nullptr, nullptr);
  return 0;
}
