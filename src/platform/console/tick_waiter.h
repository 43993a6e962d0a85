// The terminal mode's timer: waits for the next tick or for a signal that ends the program.
#pragma once

#include <chrono>

namespace tolvane::platform::console {

class TickWaiter {
 public:
  // Blocks SIGINT, SIGTERM and SIGHUP for the calling thread so that they are only taken by Wait.
  // Must be made before any other thread starts.
  explicit TickWaiter(std::chrono::milliseconds interval);

  // Waits until the next tick is due (one interval after the previous one; a late tick is not
  // made up) and returns true, or returns false as soon as an ending signal arrives.
  bool Wait();

  // The signal that ended the last Wait, 0 when none did.
  int Signal() const { return signal_; }

 private:
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point next_;
  int signal_ = 0;
};

}  // namespace tolvane::platform::console
