// CLOCK_MONOTONIC as a MonotonicClock.
#include "platform/linux/monotonic_clock.h"

#include <time.h>

namespace tolvane::platform::linux_os {

int64_t SteadyClock::NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The seconds are widened before multiplying, so the product is computed in 64 bits: 2 s and 5
  // ns give 2000000005.
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace tolvane::platform::linux_os
