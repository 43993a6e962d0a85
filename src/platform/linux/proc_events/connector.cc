// ProcConnector: NETLINK_CONNECTOR bound to CN_IDX_PROC, PROC_CN_MCAST_LISTEN, a reading thread.
#include "platform/linux/proc_events/connector.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "platform/linux/proc_events/exec_name.h"

namespace tolvane::platform::linux_os {

namespace {

// Room for the kernel to hold a burst while the reading thread names execs: as much as
// CAP_NET_ADMIN lets the socket take; without it, as much as net.core.rmem_max allows.
constexpr int kReceiveBuffer = 32 << 20;

// Datagrams read by one call, each room for one message of the connector (about 100 bytes).
constexpr unsigned kBatch = 64;
constexpr size_t kDatagramBytes = 512;

// After a wake-up that came hard on the previous one, the reading thread rests this long before
// it reads again, so that a stream of events is read in batches rather than one wake-up each;
// a lone event is read at once. Short enough that a program is still running, and its
// executable still readable, when its exec is read.
constexpr auto kBusyRest = std::chrono::microseconds(500);

// A subscription message: netlink header, connector header, the operation.
constexpr size_t kOpBytes = NLMSG_LENGTH(sizeof(cn_msg) + sizeof(uint32_t));

// The inode numbers of the host's own namespaces, the ones the system starts in: fixed numbers
// since Linux 3.8, while every other namespace gets one of its own.
constexpr ino_t kHostPidNamespace = 0xEFFFFFFCU;
constexpr ino_t kHostUserNamespace = 0xEFFFFFFDU;

// The wall-clock second at which an event stamped with the kernel's monotonic time happened.
time_t WallSecond(uint64_t monotonic_ns) {
  timespec mono{}, wall{};
  clock_gettime(CLOCK_MONOTONIC, &mono);
  clock_gettime(CLOCK_REALTIME, &wall);
  const int64_t now_ns = static_cast<int64_t>(mono.tv_sec) * 1000000000 + mono.tv_nsec;
  int64_t ago_ns = now_ns - static_cast<int64_t>(monotonic_ns);
  if (ago_ns < 0 || ago_ns > 60LL * 1000000000) ago_ns = 0;  // not a stamp to trust
  const int64_t wall_ns = static_cast<int64_t>(wall.tv_sec) * 1000000000 + wall.tv_nsec - ago_ns;
  return static_cast<time_t>(wall_ns / 1000000000);
}

// The event that message carries, copied out: in the datagram it stands at an offset that is
// not aligned for its 64-bit fields.
proc_event EventOf(const cn_msg* message, size_t bytes_left) {
  proc_event event{};
  std::memcpy(&event, message->data,
              std::min({sizeof event, static_cast<size_t>(message->len), bytes_left}));
  return event;
}

// The connector's messages in a datagram of n bytes, each with its event copied out and its
// sequence number (counted per CPU by the kernel); f returns false to stop.
template <typename F>
void ForEachEvent(const char* buf, size_t n, F f) {
  auto* header = reinterpret_cast<const nlmsghdr*>(buf);
  for (uint32_t left = static_cast<uint32_t>(n); NLMSG_OK(header, left);
       header = NLMSG_NEXT(header, left)) {
    if (header->nlmsg_type == NLMSG_ERROR || header->nlmsg_type == NLMSG_NOOP) continue;
    if (header->nlmsg_len < NLMSG_LENGTH(sizeof(cn_msg))) continue;
    const auto* message = static_cast<const cn_msg*>(NLMSG_DATA(header));
    if (message->id.idx != CN_IDX_PROC || message->id.val != CN_VAL_PROC) continue;
    const char* end = reinterpret_cast<const char*>(header) + header->nlmsg_len;
    if (!f(EventOf(message,
                   static_cast<size_t>(end - reinterpret_cast<const char*>(message->data))),
           message->seq)) {
      return;
    }
  }
}

}  // namespace

std::string WhyNotInTheseNamespaces(const std::string& proc_root) {
  // A namespace that cannot be read here is left to the check of the events themselves.
  struct stat st {};
  if (stat((proc_root + "/self/ns/pid").c_str(), &st) == 0 && st.st_ino != kHostPidNamespace) {
    return "this process runs in a PID namespace of its own (a container's), and the kernel's "
           "process events give the host's pids";
  }
  if (stat((proc_root + "/self/ns/user").c_str(), &st) == 0 && st.st_ino != kHostUserNamespace) {
    return "this process runs in a user namespace of its own, from which the kernel takes no "
           "subscription to its process events";
  }
  return {};
}

void RaiseReceiveBuffer(int socket) {
  int size = kReceiveBuffer;
  if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) == 0) return;
  // Without CAP_NET_ADMIN the kernel caps the size at net.core.rmem_max by itself.
  setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

bool HasNetAdmin() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_NET_ADMIN / 32].effective & (1u << (CAP_NET_ADMIN % 32))) != 0;
}

ProcConnector::~ProcConnector() {
  if (reader_.joinable()) {
    const uint64_t one = 1;
    // An eventfd whose count is far from its limit always takes the write.
    (void)!write(stop_fd_.get(), &one, sizeof one);
    reader_.join();
  }
  if (socket_) (void)SendOp(PROC_CN_MCAST_IGNORE);
}

bool ProcConnector::SendOp(int op) {
  alignas(nlmsghdr) char bytes[kOpBytes] = {};
  auto* header = reinterpret_cast<nlmsghdr*>(bytes);
  header->nlmsg_len = kOpBytes;
  header->nlmsg_type = NLMSG_DONE;
  auto* message = static_cast<cn_msg*>(NLMSG_DATA(header));
  message->id.idx = CN_IDX_PROC;
  message->id.val = CN_VAL_PROC;
  message->len = sizeof(uint32_t);
  const uint32_t value = static_cast<uint32_t>(op);
  std::memcpy(message->data, &value, sizeof value);
  return send(socket_.get(), bytes, kOpBytes, 0) == static_cast<ssize_t>(kOpBytes);
}

std::string ProcConnector::Start() {
  auto fail = [this](const std::string& what) {
    const std::string text = what + ": " + std::strerror(errno);
    socket_.Reset();
    return text;
  };
  if (std::string why_not = WhyNotInTheseNamespaces(proc_root_); !why_not.empty()) {
    return why_not;
  }
  if (queue_.WakeFd() < 0) {
    errno = queue_.WakeError();
    return fail("eventfd");
  }
  proc_fd_.Reset(open(proc_root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!proc_fd_) return fail("cannot open " + proc_root_);
  stop_fd_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!stop_fd_) return fail("eventfd");
  socket_.Reset(socket(PF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_CONNECTOR));
  if (!socket_) return fail("netlink connector socket");
  RaiseReceiveBuffer(socket_.get());
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = CN_IDX_PROC;
  if (bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return fail("netlink connector bind");
  }
  if (!SendOp(PROC_CN_MCAST_LISTEN)) return fail("process events subscription");
  // The kernel answers the subscription with an event of kind none that carries its error.
  alignas(nlmsghdr) char buf[1024];
  const auto limit = time(nullptr) + 2;
  for (;;) {
    pollfd p{socket_.get(), POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0 || time(nullptr) > limit) {
      errno = ETIMEDOUT;
      return fail("no answer from the process events connector");
    }
    const ssize_t n = recv(socket_.get(), buf, sizeof buf, 0);
    if (n < 0) return fail("process events connector");
    const auto* header = reinterpret_cast<const nlmsghdr*>(buf);
    if (!NLMSG_OK(header, static_cast<uint32_t>(n))) continue;
    const auto* message = static_cast<const cn_msg*>(NLMSG_DATA(header));
    const size_t left = static_cast<size_t>(n) -
                        static_cast<size_t>(reinterpret_cast<const char*>(message->data) - buf);
    const proc_event event = EventOf(message, left);
    if (event.what != proc_event::PROC_EVENT_NONE) break;  // events already flow
    if (event.event_data.ack.err != 0) {
      errno = static_cast<int>(event.event_data.ack.err);
      return fail("process events connector refused");
    }
    break;
  }
  if (std::string why_not = CheckOwnPids(); !why_not.empty()) {
    (void)SendOp(PROC_CN_MCAST_IGNORE);
    socket_.Reset();
    return why_not;
  }
  batch_.reset(new char[kBatch * kDatagramBytes]);
  reader_ = std::thread([this] { ReadLoop(); });
  return {};
}

std::string ProcConnector::CheckOwnPids() {
  alignas(nlmsghdr) char buf[16384];
  const pid_t self = getpid();
  for (int attempt = 0; attempt < 3; ++attempt) {
    // vfork: no fork handlers run and nothing is copied; the child only ends.
    const pid_t child = vfork();
    if (child == 0) _exit(0);
    if (child < 0) return std::string("fork: ") + std::strerror(errno);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The kernel queues a fork's event before fork returns: what waits now is all there is.
    bool dropped = false;
    for (;;) {
      const ssize_t n = recv(socket_.get(), buf, sizeof buf, MSG_DONTWAIT);
      if (n < 0) {
        if (errno != ENOBUFS) break;
        dropped = true;  // the kernel dropped events it could not hold, perhaps this one
        continue;
      }
      bool found = false;
      ForEachEvent(buf, static_cast<size_t>(n), [&](const proc_event& event, uint32_t) {
        const auto& fork = event.event_data.fork;
        found = event.what == proc_event::PROC_EVENT_FORK && fork.child_tgid == child &&
                fork.parent_tgid == self;
        return !found;
      });
      if (found) return {};
    }
    if (!dropped) {
      return "the kernel's process events do not name processes by the pids this process "
             "knows them by (a PID namespace of its own)";
    }
  }
  return "too many process events to find this process's own among them";
}

void ProcConnector::ReadLoop() {
  pthread_setname_np(pthread_self(), "tolvane-events");
  std::string name;
  name.reserve(EventQueue::kNameBytes);
  pollfd fds[2] = {{socket_.get(), POLLIN, 0}, {stop_fd_.get(), POLLIN, 0}};
  using Clock = std::chrono::steady_clock;
  auto last_wake = Clock::time_point();
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    // Everything that waits is read before the next poll: one wake-up per burst.
    while (ReadBatch(name)) {
    }
    const auto now = Clock::now();
    if (now - last_wake < kBusyRest * 2) {
      // A stream of events: rest, so that the next wake-up finds a batch.
      const timespec rest{0, std::chrono::nanoseconds(kBusyRest).count()};
      if (ppoll(&fds[1], 1, &rest, nullptr) > 0) return;
    }
    last_wake = now;
  }
}

bool ProcConnector::ReadBatch(std::string& name) {
  mmsghdr messages[kBatch] = {};
  iovec parts[kBatch];
  for (unsigned i = 0; i < kBatch; ++i) {
    parts[i] = {batch_.get() + i * kDatagramBytes, kDatagramBytes};
    messages[i].msg_hdr.msg_iov = &parts[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  const int n = recvmmsg(socket_.get(), messages, kBatch, MSG_DONTWAIT, nullptr);
  if (n < 0) {
    if (errno != ENOBUFS) return false;
    // The kernel dropped events it could not hold: how many, the sequence numbers of the next
    // ones tell.
    queue_.Overrun(0);
    return true;
  }
  for (int i = 0; i < n; ++i) {
    try {
      Handle(batch_.get() + static_cast<size_t>(i) * kDatagramBytes,
             std::min<size_t>(messages[i].msg_len, kDatagramBytes), name);
    } catch (const std::bad_alloc&) {
      // Out of memory for what the events tell: they are lost like those of a full buffer,
      // and the next look puts the picture right.
      queue_.Lost();
    }
  }
  return n == static_cast<int>(kBatch);
}

void ProcConnector::Handle(const char* buf, size_t n, std::string& name) {
  ForEachEvent(buf, n, [&](const proc_event& event, uint32_t seq) {
    if (const uint32_t dropped = gaps_.Take(event.cpu, seq); dropped != 0) queue_.Overrun(dropped);
    switch (event.what) {
      case proc_event::PROC_EVENT_EXEC: {
        const uint32_t pid = static_cast<uint32_t>(event.event_data.exec.process_tgid);
        ReadExecName(proc_fd_.get(), pid, namer_, name);
        queue_.Push(ProcessEventKind::kExec, pid, 0, name, WallSecond(event.timestamp_ns));
        break;
      }
      case proc_event::PROC_EVENT_FORK: {
        const auto& fork = event.event_data.fork;
        if (fork.child_pid != fork.child_tgid) break;  // a new thread, not a process
        queue_.Push(ProcessEventKind::kFork, static_cast<uint32_t>(fork.child_tgid),
                    static_cast<uint32_t>(fork.parent_tgid), {}, WallSecond(event.timestamp_ns));
        break;
      }
      case proc_event::PROC_EVENT_EXIT: {
        const auto& exit = event.event_data.exit;
        if (exit.process_pid != exit.process_tgid) break;  // a thread ended
        queue_.Push(ProcessEventKind::kExit, static_cast<uint32_t>(exit.process_tgid), 0, {},
                    WallSecond(event.timestamp_ns));
        break;
      }
      default:
        break;
    }
    return true;
  });
}

}  // namespace tolvane::platform::linux_os
