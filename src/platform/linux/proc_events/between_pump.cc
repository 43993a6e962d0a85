// BetweenPump: poll on the wake descriptor and a stop eventfd, the work under the tick's lock.
#include "platform/linux/proc_events/between_pump.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/linux/proc_events/inotify_waker.h"

namespace tolvane::platform::linux_os {

BetweenPump::BetweenPump(std::mutex& mutex)
    : mutex_(mutex), stop_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  // Without its stop descriptor the thread could never be told to end.
  if (stop_fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

BetweenPump::~BetweenPump() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    (void)!write(stop_fd_, &one, sizeof one);
    thread_.join();
  }
  if (stop_fd_ >= 0) close(stop_fd_);
}

void BetweenPump::StartDraining(int fd, std::function<void()> drain) {
  thread_ = std::thread([this, fd, drain = std::move(drain)] { Run(fd, nullptr, drain); });
}

void BetweenPump::StartLooking(InotifyWaker& waker, std::function<void()> look) {
  thread_ = std::thread([this, &waker, look = std::move(look)] { Run(waker.Fd(), &waker, look); });
}

void BetweenPump::Run(int fd, InotifyWaker* waker, const std::function<void()>& work) {
  using Clock = LookPacer::Clock;
  LookPacer pacer;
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
