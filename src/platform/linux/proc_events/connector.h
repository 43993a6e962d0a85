// The kernel's process events connector (netlink): every exec, fork and exit of the system.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "platform/linux/proc_events/event_queue.h"
#include "platform/linux/proc_name.h"

namespace tolvane::platform::linux_os {

// Whether this process holds CAP_NET_ADMIN, which listening to the connector takes.
bool Has_Net_Admin();

// Listens on the connector from a thread of its own, which names each exec at once (its /proc
// exe link, else its command name) and queues the events for the reporting thread.
class Proc_Connector {
 public:
  explicit Proc_Connector(std::string proc_root = "/proc") : proc_root_(std::move(proc_root)) {}
  ~Proc_Connector();
  Proc_Connector(const Proc_Connector&) = delete;
  Proc_Connector& operator=(const Proc_Connector&) = delete;

  // Subscribes and starts the reading thread; waits up to a second for the kernel's answer.
  // Returns an empty text on success, else what went wrong (nothing is left running then).
  std::string Start();

  Event_Queue& Events() { return queue_; }

 private:
  void Read_Loop();
  // Queues the events of one datagram of n bytes; name is the buffer for the exec's name.
  void Handle(const char* buf, size_t n, std::string& name);
  bool Send_Op(int op);

  std::string proc_root_;
  Event_Queue queue_;
  // Names each exec as the look would; used by the reading thread alone.
  ProcessNamer namer_;
  int socket_ = -1;
  int proc_fd_ = -1;
  int stop_fd_ = -1;
  std::thread reader_;
};

}  // namespace tolvane::platform::linux_os
