#include "common/exit_steps.h"

#include <csignal>
#include <vector>

namespace zelk {
namespace {

std::vector<std::function<void()>>& Steps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

volatile std::sig_atomic_t g_break = 0;
volatile std::sig_atomic_t g_break_signal = 0;

extern "C" void OnBreakSignal(int sig) {
  g_break_signal = sig;
  g_break = 1;
}

}  // namespace

void AddExitStep(std::function<void()> step) { Steps().push_back(std::move(step)); }

void RunExitSteps() {
  auto& steps = Steps();
  while (!steps.empty()) {
    std::function<void()> step = std::move(steps.back());
    steps.pop_back();
    try {
      step();
    } catch (...) {
      // An exit step must not keep the others from running.
    }
  }
}

void InstallBreakSignals() {
  struct sigaction action {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns so the flag is seen at once
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  // Past the file-size limit (ulimit -f) a write fails with EFBIG and is reported like any
  // other write failure, instead of the signal ending the run with files half written.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool BreakRequested() { return g_break != 0; }
int BreakSignal() { return g_break_signal; }
void ClearBreakRequest() {
  g_break = 0;
  g_break_signal = 0;
}
void RequestBreak() { g_break = 1; }

}  // namespace zelk
