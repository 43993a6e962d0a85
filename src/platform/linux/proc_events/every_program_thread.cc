// EveryProgramThread: poll on the driver's descriptor and a stop eventfd, with its time limit.
#include "platform/linux/proc_events/every_program_thread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tolvane::platform::linux_os {

EveryProgramThread::EveryProgramThread(EveryProgramDriver& driver)
    : driver_(driver), stop_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  // Without its stop descriptor the thread could never be told to end.
  if (!stop_fd_) throw std::system_error(errno, std::generic_category(), "eventfd");
  thread_ = std::thread([this] { Run(); });
}

EveryProgramThread::~EveryProgramThread() {
  const uint64_t one = 1;
  (void)!write(stop_fd_.get(), &one, sizeof one);  // an eventfd far from its limit: never fails
  thread_.join();
}

void EveryProgramThread::Run() {
  pthread_setname_np(pthread_self(), "tolvane-between");
  using Clock = EveryProgramDriver::Clock;
  for (;;) {
    const EveryProgramDriver::Wait wait = driver_.Next();
    pollfd fds[2] = {{stop_fd_.get(), POLLIN, 0}, {wait.fd, POLLIN, 0}};
    int timeout = -1;
    if (wait.due) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wait.due - Clock::now());
      timeout = static_cast<int>(std::max<int64_t>(0, left.count()));
    }
    const int ready = poll(fds, wait.fd >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    const auto now = Clock::now();
    if (wait.fd >= 0 && fds[1].revents != 0) {
      driver_.Ready(now);
    } else if (wait.due && now >= *wait.due) {
      driver_.Due(now);
    }
  }
}

}  // namespace tolvane::platform::linux_os
