// A thread that reports between two ticks: it drains the process events, or runs an extra look
// soon after the inotify waker saw an executable opened.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace tolvane::platform::linux_os {

class Inotify_Waker;

// When the extra look after a wake-up is due: a little after the first wake-up, so that the
// exec has finished and the process shows its new executable, and never sooner than kSpacing
// after the previous look, so that a flood of opens costs at most one look in kSpacing.
class Look_Pacer {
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
class Between_Pump {
 public:
  explicit Between_Pump(std::mutex& mutex);
  ~Between_Pump();
  Between_Pump(const Between_Pump&) = delete;
  Between_Pump& operator=(const Between_Pump&) = delete;

  // Calls drain() whenever fd turns readable.
  void Start_Draining(int fd, std::function<void()> drain);
  // Calls look() soon after waker tells of an opened executable (paced by Look_Pacer).
  void Start_Looking(Inotify_Waker& waker, std::function<void()> look);

 private:
  void Run(int fd, Inotify_Waker* waker, const std::function<void()>& work);

  std::mutex& mutex_;
  int stop_fd_ = -1;
  std::thread thread_;
};

}  // namespace tolvane::platform::linux_os
