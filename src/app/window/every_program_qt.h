// The every-program driver on the window's own loop, beside the timer.
#pragma once

#include <functional>
#include <memory>

#include "monitor/monitor.h"
#include "platform/linux/change_hints.h"
#include "platform/runtime.h"
#include "ui/tolvane_s_events.h"

namespace tolvane::app {

// Starts the driver (which tells on diagnostics how it watches) and runs its waits with a
// QSocketNotifier and a single-shot QTimer on the window's event loop. Lives as long as the
// loop runs. hints is handed where the looks may learn what changed (see EveryProgramWork).
class EveryProgramQt {
 public:
  EveryProgramQt(monitor::Monitor& monitor, ui::Tolvane_S_Events& events,
                 platform::Diagnostics& diagnostics,
                 std::function<void(platform::linux_os::ChangeHints*)> hints);
  ~EveryProgramQt();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tolvane::app
