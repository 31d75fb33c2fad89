#include "platform/system_clock.h"

#include <cerrno>
#include <ctime>

namespace zelk::platform {

std::int64_t SystemClock::NowMs() {
  timespec ts{};
#ifdef CLOCK_MONOTONIC_COARSE
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
#else
  clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SystemClock::SleepMs(int ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // A signal (Ctrl-C) cuts the sleep short; the caller checks for the break next.
  nanosleep(&ts, nullptr);
}

}  // namespace zelk::platform
