#ifndef ZELK_PLATFORM_SYSTEM_CLOCK_H_
#define ZELK_PLATFORM_SYSTEM_CLOCK_H_

#include "platform/terminal.h"

namespace zelk::platform {

// The real clock: a coarse monotonic clock (cheap enough to ask on every screen write) and
// a real sleep.
class SystemClock : public Clock {
 public:
  std::int64_t NowMs() override;
  void SleepMs(int ms) override;
};

}  // namespace zelk::platform

#endif  // ZELK_PLATFORM_SYSTEM_CLOCK_H_
