// TickWaiter: sigtimedwait with the time left until the next tick.
#include "platform/console/tick_waiter.h"

#include <cerrno>
#include <ctime>

namespace tolvane::platform::console {

namespace {

// Whether the process was started with number ignored (nohup ignores SIGHUP).
bool IgnoredAtStart(int number) {
  struct sigaction now {};
  return sigaction(number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// The ending signals that the starter of the process left to it: one it ignored stays ignored.
sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    if (!IgnoredAtStart(number)) sigaddset(&set, number);
  }
  return set;
}

}  // namespace

TickWaiter::TickWaiter(std::chrono::milliseconds interval)
    : interval_(interval),
      next_(std::chrono::steady_clock::now() + interval),
      ending_(EndingSignals()) {
  pthread_sigmask(SIG_BLOCK, &ending_, nullptr);
}

bool TickWaiter::Wait() {
  using std::chrono::steady_clock;
  for (;;) {
    const auto now = steady_clock::now();
    if (now >= next_) break;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(next_ - now).count();
    const timespec timeout{static_cast<time_t>(left / 1000000000),
                           static_cast<long>(left % 1000000000)};
    const int got = sigtimedwait(&ending_, nullptr, &timeout);
    if (got > 0) {
      signal_ = got;
      return false;
    }
    if (got < 0 && errno != EAGAIN && errno != EINTR) break;
  }
  // The next tick is one interval from now when this one came late (a suspended machine).
  next_ += interval_;
  const auto now = steady_clock::now();
  if (next_ < now) next_ = now + interval_;
  return true;
}

}  // namespace tolvane::platform::console
