// EventSourceChoice::Start: the capability decides, a failure falls back, one line tells the user.
#include "platform/linux/proc_events/event_source_choice.h"

#include <cstdlib>

namespace tolvane::platform::linux_os {

// Picks one source of process events and reports the choice in a single line. Start tries the
// connector if the capability is held, then a look at new pids woken by inotify, and leaves no
// source if both fail. Fd follows whichever object survived, so it gives -1 before Start and after
// a complete failure.
int EventSourceChoice::Fd() const {
  if (connector_) return connector_->WakeFd();
  if (new_pids_) return new_pids_->Fd();
  return -1;
}

EventSourceChoice::Way EventSourceChoice::Start(Diagnostics& diagnostics) {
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
    // Fd and Events test connector_ first, so a failed one must go before new_pids_ can serve.
    connector_.reset();
  } else {
    why_not = "no CAP_NET_ADMIN for the kernel's process events";
  }
  new_pids_ = std::make_unique<NewPidLook>();
  std::string failed = new_pids_->Start();
  if (failed.empty()) {
    waker_ = std::make_unique<InotifyWaker>();
    failed = waker_->Start(ExecutableFolders(std::getenv("PATH"), std::getenv("HOME")));
    // The waker's descriptor is placed inside the look's own, which leaves the caller one
    // descriptor to wait on.
    if (failed.empty() && !new_pids_->Watch(waker_->Fd())) failed = "epoll: cannot add inotify";
  }
  if (failed.empty()) {
    const std::string reach =
        new_pids_->TellsNewPids()
            ? "ends of up to " + std::to_string(new_pids_->Budget()) + " new processes"
            : "each a whole look: the last pid given is not told";
    tell("every program: an extra look at the new processes when an executable is opened (" +
         std::to_string(waker_->Watched()) + " folders watched, " + reach + "; " + why_not + ")");
    return Way::kInotify;
  }
  waker_.reset();
  new_pids_.reset();
  tell("every program: not available (" + why_not + "; " + failed +
       "); only the half-second looks");
  return Way::kNone;
}

}  // namespace tolvane::platform::linux_os
