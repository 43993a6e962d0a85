// A clock that only moves forward, for timing how long a thread has been stuck.
#pragma once

#include <cstdint>

namespace tolvane::platform::linux_os {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Nanoseconds since an arbitrary fixed point; never decreases.
  virtual int64_t NowNanoseconds() = 0;
};

// CLOCK_MONOTONIC.
class SteadyClock final : public MonotonicClock {
 public:
  int64_t NowNanoseconds() override;
};

}  // namespace tolvane::platform::linux_os
