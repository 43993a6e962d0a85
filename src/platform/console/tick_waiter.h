// The terminal mode's timer: waits for the next tick or for a signal that ends the program.
#pragma once

#include <signal.h>

#include <chrono>

namespace tolvane::platform::console {

class TickWaiter {
 public:
  // Blocks SIGINT, SIGTERM and SIGHUP for the calling thread so that they are only taken by Wait;
  // one that the process was started with ignored (nohup ignores SIGHUP) is left ignored and
  // ends nothing. Must be made before any other thread starts.
  explicit TickWaiter(std::chrono::milliseconds interval);

  // Waits until the next tick is due (one interval after the previous one; a late tick is not
  // made up) and returns true, or returns false as soon as an ending signal arrives.
  bool Wait();

  // The signal that ended the last Wait, 0 when none did.
  int Signal() const { return signal_; }

 private:
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point next_;
  sigset_t ending_;  // the signals that Wait takes
  int signal_ = 0;
};

}  // namespace tolvane::platform::console
