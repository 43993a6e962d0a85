// The kernel's process events connector (netlink): every exec, fork and exit of the system.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/proc_events/event_queue.h"
#include "platform/linux/proc_events/sequence_gaps.h"
#include "platform/linux/proc_name.h"
#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

// Raises the receive buffer of socket as far as this process may: past net.core.rmem_max with
// CAP_NET_ADMIN, up to it without.
void RaiseReceiveBuffer(int socket);

// Whether this process holds CAP_NET_ADMIN, which listening to the connector takes.
bool HasNetAdmin();

// Why the connector cannot serve a process whose /proc is proc_root, or an empty text when it
// can. The kernel takes a subscription only from the host's own PID and user namespaces, and its
// events name processes by their pids in the host's PID namespace: in a container's, they would
// name other processes, or none.
std::string WhyNotInTheseNamespaces(const std::string& proc_root = "/proc");

// Listens on the connector from a thread of its own, which names each exec at once (its /proc
// exe link, else its command name) and queues the events for the reporting thread.
class ProcConnector {
 public:
  explicit ProcConnector(std::string proc_root = "/proc") : proc_root_(std::move(proc_root)) {}
  ~ProcConnector();
  ProcConnector(const ProcConnector&) = delete;
  ProcConnector& operator=(const ProcConnector&) = delete;

  // Subscribes, checks that the events name this process's own child by the pid fork gave it,
  // and starts the reading thread; waits up to two seconds for the kernel's answer. Returns an
  // empty text on success, else what went wrong (nothing is left running then).
  std::string Start();

  EventQueue& Events() { return queue_; }
  int WakeFd() const { return queue_.WakeFd(); }

 private:
  void ReadLoop();
  // Reads and queues the datagrams that wait, one batch; true when more may wait.
  bool ReadBatch(std::string& name);
  // Queues the events of one datagram of n bytes; name is the buffer for the exec's name.
  void Handle(const char* buf, size_t n, std::string& name);
  bool SendOp(int op);
  // Forks a child that ends at once and reads what waits on the socket for its fork event.
  // Returns an empty text when the event came with the pids this process knows it by.
  std::string CheckOwnPids();

  std::string proc_root_;
  EventQueue queue_;
  // Names each exec as the look would; used by the reading thread alone.
  ProcessNamer namer_;
  // The events the kernel dropped, from the gaps in its count of each CPU's; the reading
  // thread's alone.
  SequenceGaps gaps_;
  // Room for one batch of datagrams, used by the reading thread alone.
  std::unique_ptr<char[]> batch_;
  UniqueFd socket_;
  UniqueFd proc_fd_;
  UniqueFd stop_fd_;
  std::thread reader_;
};

}  // namespace tolvane::platform::linux_os
