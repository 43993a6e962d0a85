// Per-thread timing of uninterruptible sleep.
#include "platform/linux/hang_tracker.h"

#include <algorithm>

namespace tolvane::platform::linux_os {

bool HangTracker::Probe(uint32_t tid, bool stuck) {
  auto it = std::lower_bound(stuck_.begin(), stuck_.end(), tid,
                             [](const Stuck& s, uint32_t key) { return s.tid < key; });
  bool known = it != stuck_.end() && it->tid == tid;
  if (!stuck) {
    if (known) stuck_.erase(it);
    return false;
  }
  int64_t now = clock_.NowNanoseconds();
  if (!known) {
    stuck_.insert(it, Stuck{tid, round_, now});
    return false;
  }
  it->round = round_;
  return now - it->since_ns >= kHangNanoseconds;
}

void HangTracker::BeginRound() {
  std::erase_if(stuck_, [this](const Stuck& s) { return s.round != round_; });
  ++round_;
}

}  // namespace tolvane::platform::linux_os
