// A thread that reports between two ticks: it drains the process events, or runs an extra look
// soon after the inotify waker saw an executable opened.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace tolvane::platform::linux_os {

class InotifyWaker;

// When the extra look after a wake-up is due: a little after the first wake-up, so that the
// exec has finished and the process shows its new executable, and never sooner than kSpacing
// after the previous look, so that a flood of opens costs at most one look in kSpacing.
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

// Both work functions are called with mutex held, the lock that the ticks take too. The thread
// keeps every signal blocked that the creating thread blocks.
class BetweenPump {
 public:
  explicit BetweenPump(std::mutex& mutex);
  ~BetweenPump();
  BetweenPump(const BetweenPump&) = delete;
  BetweenPump& operator=(const BetweenPump&) = delete;

  // Calls drain() whenever fd turns readable.
  void StartDraining(int fd, std::function<void()> drain);
  // Calls look() soon after waker tells of an opened executable (paced by LookPacer).
  void StartLooking(InotifyWaker& waker, std::function<void()> look);

 private:
  void Run(int fd, InotifyWaker* waker, const std::function<void()>& work);

  std::mutex& mutex_;
  int stop_fd_ = -1;
  std::thread thread_;
};

}  // namespace tolvane::platform::linux_os
