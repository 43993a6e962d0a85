// Between_Pump: poll on the wake descriptor and a stop eventfd, the work under the tick's lock.
#include "platform/linux/proc_events/between_pump.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/proc_events/inotify_waker.h"

namespace tolvane::platform::linux_os {

Between_Pump::Between_Pump(std::mutex& mutex)
    : mutex_(mutex), stop_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Between_Pump::~Between_Pump() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    (void)!write(stop_fd_, &one, sizeof one);
    thread_.join();
  }
  if (stop_fd_ >= 0) close(stop_fd_);
}

void Between_Pump::Start_Draining(int fd, std::function<void()> drain) {
  thread_ = std::thread([this, fd, drain = std::move(drain)] { Run(fd, nullptr, drain); });
}

void Between_Pump::Start_Looking(Inotify_Waker& waker, std::function<void()> look) {
  thread_ = std::thread([this, &waker, look = std::move(look)] { Run(waker.Fd(), &waker, look); });
}

void Between_Pump::Run(int fd, Inotify_Waker* waker, const std::function<void()>& work) {
  using Clock = Look_Pacer::Clock;
  Look_Pacer pacer;
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
  for (;;) {
    int timeout = -1;
    if (pacer.Pending()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(pacer.Due() - Clock::now());
      timeout = static_cast<int>(std::max<int64_t>(0, left.count()));
    }
    const int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;
    if (!waker) {
      if (fds[0].revents != 0) {
        {
          std::lock_guard lock(mutex_);
          work();
        }
        // A short rest lets the ticks take the lock in a flood; the queue holds what comes.
        poll(&fds[1], 1, 2);
      }
      continue;
    }
    if (fds[0].revents != 0 && waker->Take()) pacer.Woken(Clock::now());
    if (pacer.Pending() && Clock::now() >= pacer.Due()) {
      {
        std::lock_guard lock(mutex_);
        work();
      }
      pacer.Looked(Clock::now());
    }
  }
}

}  // namespace tolvane::platform::linux_os
