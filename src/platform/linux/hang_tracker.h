// Remembers since when each thread has been in uninterruptible sleep, to tell a hang from a wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/linux/monotonic_clock.h"

namespace tolvane::platform::linux_os {

class HangTracker {
 public:
  // A thread counts as hung once it was found stuck at every probe for this long.
  static constexpr int64_t kHangNanoseconds = 5'000'000'000;

  explicit HangTracker(MonotonicClock& clock) : clock_(clock) {}

  // Records one probe of thread tid of process pid: stuck when it was in uninterruptible sleep.
  // Returns true when it was stuck at this probe and at every probe of it in the last
  // kHangNanoseconds. A probe that finds it not stuck starts its count anew.
  bool Probe(uint32_t pid, uint32_t tid, bool stuck);

  // The lowest tid above after among the threads of process pid remembered as stuck, or 0 when
  // there is none. Probes made between two calls do not disturb the walk: a thread dropped in
  // between is simply passed over.
  uint32_t NextStuckThread(uint32_t pid, uint32_t after) const;

  // Starts a new round of probes (one process snapshot): forgets the threads that the round
  // before did not probe, since they have ended (or were not looked at, which breaks "every
  // probe").
  void BeginRound();

  // The number of threads currently remembered as stuck.
  size_t Tracked() const { return stuck_.size(); }

 private:
  struct Stuck {
    uint32_t pid;
    uint32_t tid;
    uint32_t round;    // the last round that probed it
    int64_t since_ns;  // the first probe of its current stuck run
  };

  using Key = std::pair<uint32_t, uint32_t>;  // pid, tid
  static Key KeyOf(const Stuck& s) { return {s.pid, s.tid}; }

  MonotonicClock& clock_;
  std::vector<Stuck> stuck_;  // sorted by pid, then tid; holds only threads found stuck
  uint32_t round_ = 0;
};

}  // namespace tolvane::platform::linux_os
