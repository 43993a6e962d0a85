// When the extra look after an inotify wake-up is due.
#pragma once

#include <algorithm>
#include <chrono>

namespace tolvane::platform::linux_os {

// A little after the first wake-up, so that the exec has finished and the process shows its new
// executable, and never sooner than kSpacing after the previous look, so that a flood of opens
// costs at most one look in kSpacing.
class LookPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kSettle{2};
  static constexpr std::chrono::milliseconds kSpacing{10};

  void Woken(Clock::time_point now) {
    if (!pending_) due_ = std::max(now + kSettle, last_ + kSpacing);
    pending_ = true;
  }
  bool Pending() const { return pending_; }
  Clock::time_point Due() const { return due_; }
  void Looked(Clock::time_point now) {
    pending_ = false;
    last_ = now;
  }

 private:
  bool pending_ = false;
  Clock::time_point due_{};
  Clock::time_point last_{};
};

}  // namespace tolvane::platform::linux_os
