// The choice of how programs between two looks are seen: the connector, else inotify wake-ups
// with a look at the new pids.
#pragma once

#include <memory>
#include <string>

#include "platform/linux/proc_events/connector.h"
#include "platform/linux/proc_events/inotify_waker.h"
#include "platform/linux/proc_events/new_pid_look.h"
#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

class EventSourceChoice {
 public:
  enum class Way {
    kNone,       // neither could be started: only the looks
    kConnector,  // every exec and exit, from the kernel's process events
    kInotify,    // a look at the new pids soon after an executable was opened
  };

  // Starts the connector when this process may listen to it (CAP_NET_ADMIN), else the inotify
  // waker on the folders that hold executables with the look at new pids, and tells once on
  // diagnostics which is in use.
  Way Start(Diagnostics& diagnostics);
  // The line that Start told.
  const std::string& Told() const { return told_; }
  // Lets go of the source that Start made and of its descriptors, which the half-second looks
  // need when it cannot be used after all; the way is kNone from then on.
  void Stop() {
    connector_.reset();
    waker_.reset();
    new_pids_.reset();
  }

  // The descriptor to wait on: the connector's queue (kConnector), the look at new pids with
  // the waker inside it (kInotify); -1 for kNone.
  int Fd() const;

  // The events that the source queues (kConnector, kInotify).
  EventQueue& Events() { return connector_ ? connector_->Events() : new_pids_->Events(); }
  // The waker and the look at new pids (kInotify only).
  InotifyWaker& Waker() { return *waker_; }
  NewPidLook& NewPids() { return *new_pids_; }

 private:
  std::unique_ptr<ProcConnector> connector_;
  std::unique_ptr<InotifyWaker> waker_;
  std::unique_ptr<NewPidLook> new_pids_;
  std::string told_;
};

}  // namespace tolvane::platform::linux_os
