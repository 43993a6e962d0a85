// EveryProgram::Start: the capability decides, a failure falls back, one line tells the user.
#include "platform/linux/proc_events/every_program.h"

#include <cstdlib>

namespace tolvane::platform::linux_os {

// Chooses between the kernel's process events and inotify wake-ups, trying the connector first and
// only with the capability. Each outcome stores its line in told_ and sends it to diagnostics, and
// the returned way says which member is set.
EveryProgram::Way EveryProgram::Start(Diagnostics& diagnostics) {
  const auto tell = [&](std::string line) {
    told_ = std::move(line);
    diagnostics.Warn(told_);
  };
  std::string why_not;
  if (HasNetAdmin()) {
    connector_ = std::make_unique<ProcConnector>();
    why_not = connector_->Start();
    if (why_not.empty()) {
      tell("every program: from the kernel's process events");
      return Way::kConnector;
    }
    connector_.reset();
  } else {
    why_not = "no CAP_NET_ADMIN for the kernel's process events";
  }
  waker_ = std::make_unique<InotifyWaker>();
  const std::string failed =
      waker_->Start(ExecutableFolders(std::getenv("PATH"), std::getenv("HOME")));
  if (failed.empty()) {
    // why_not is never empty here, so the line also tells why the connector is not in use.
    tell("every program: an extra look when an executable is opened (" +
         std::to_string(waker_->Watched()) + " folders watched; " + why_not + ")");
    return Way::kInotify;
  }
  waker_.reset();
  tell("every program: not available (" + why_not + "; " + failed +
       "); only the half-second looks");
  return Way::kNone;
}

}  // namespace tolvane::platform::linux_os
