// The window mode's watching between two ticks: on the toolkit's own loop, beside the timer.
#pragma once

#include <memory>

#include "monitor/monitor.h"
#include "platform/runtime.h"
#include "ui/tolvane_s_events.h"

namespace tolvane::app {

// Starts the process events or the inotify waker (telling on diagnostics which) and has the
// window's event loop report between two ticks: it drains the events as they come, or runs an
// extra tick soon after an executable was opened. Lives as long as the loop runs.
class WindowBetween {
 public:
  WindowBetween(monitor::Monitor& monitor, ui::Tolvane_S_Events& events,
                platform::Diagnostics& diagnostics);
  ~WindowBetween();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tolvane::app
