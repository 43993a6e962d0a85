// Per-thread timing of uninterruptible sleep.
#include "platform/linux/hang_tracker.h"

#include <algorithm>

namespace tolvane::platform::linux_os {

bool HangTracker::Probe(uint32_t pid, uint32_t tid, bool stuck) {
  auto it = std::lower_bound(stuck_.begin(), stuck_.end(), Key{pid, tid},
                             [](const Stuck& s, Key key) { return KeyOf(s) < key; });
  bool known = it != stuck_.end() && it->pid == pid && it->tid == tid;
  if (!stuck) {
    if (known) stuck_.erase(it);
    return false;
  }
  int64_t now = clock_.NowNanoseconds();
  if (!known) {
    // Inserting at the lower_bound position keeps the vector sorted by pid and tid, which both
    // binary searches rely on.
    stuck_.insert(it, Stuck{pid, tid, round_, now});
    return false;
  }
  it->round = round_;
  // since_ns stays at the run's first probe: first stuck at 10 s, a probe at 14.9 s returns false
  // and one at 15 s true.
  return now - it->since_ns >= kHangNanoseconds;
}

uint32_t HangTracker::NextStuckThread(uint32_t pid, uint32_t after) const {
  auto it = std::upper_bound(stuck_.begin(), stuck_.end(), Key{pid, after},
                             [](Key key, const Stuck& s) { return key < KeyOf(s); });
  return it != stuck_.end() && it->pid == pid ? it->tid : 0;
}

void HangTracker::BeginRound() {
  // Erasing must come before the increment, or every entry just probed would look stale and be
  // lost.
  std::erase_if(stuck_, [this](const Stuck& s) { return s.round != round_; });
  ++round_;
}

}  // namespace tolvane::platform::linux_os
