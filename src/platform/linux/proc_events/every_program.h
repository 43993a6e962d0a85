// The choice of how programs between two looks are seen: the connector, else inotify wake-ups.
#pragma once

#include <memory>
#include <string>

#include "platform/linux/proc_events/connector.h"
#include "platform/linux/proc_events/inotify_waker.h"
#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

class EveryProgram {
 public:
  enum class Way {
    kNone,       // neither could be started: only the looks
    kConnector,  // every exec and exit, from the kernel's process events
    kInotify,    // an extra look soon after an executable was opened
  };

  // Starts the connector when this process may listen to it (CAP_NET_ADMIN), else the inotify
  // waker on the folders that hold executables, and tells once on diagnostics which is in use.
  Way Start(Diagnostics& diagnostics);
  // The line that Start told.
  const std::string& Told() const { return told_; }

  // The connector's events (kConnector only).
  EventQueue& Events() { return connector_->Events(); }
  // The waker (kInotify only).
  InotifyWaker& Waker() { return *waker_; }

 private:
  std::unique_ptr<ProcConnector> connector_;
  std::unique_ptr<InotifyWaker> waker_;
  std::string told_;
};

}  // namespace tolvane::platform::linux_os
