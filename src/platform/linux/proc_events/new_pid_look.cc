// NewPidLook: the range of pids since the last look, pidfds in one epoll for the ends.
#include "platform/linux/proc_events/new_pid_look.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/linux/last_pid.h"
#include "platform/linux/proc_events/exec_name.h"

namespace tolvane::platform::linux_os {

namespace {

// The epoll tag of the descriptor added by Watch; the others carry their process's pid.
constexpr uint64_t kOtherTag = ~uint64_t{0};
// Descriptors kept free for everything else the program opens, the look's own included.
constexpr rlim_t kReserve = 128;
constexpr size_t kMostWatched = 65536;

// The contents of relative under dir (at most size bytes), empty when it cannot be read.
std::string_view ReadSmall(int dir, const char* relative, char* buf, size_t size) {
  const UniqueFd fd(openat(dir, relative, O_RDONLY | O_CLOEXEC));
  if (!fd) return {};
  const ssize_t n = read(fd.get(), buf, size);
  return n > 0 ? std::string_view(buf, static_cast<size_t>(n)) : std::string_view();
}

}  // namespace

std::string NewPidLook::Start() {
  if (queue_.WakeFd() < 0) return std::string("eventfd: ") + std::strerror(queue_.WakeError());
  proc_fd_.Reset(open(proc_root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!proc_fd_) return "cannot open " + proc_root_ + ": " + std::strerror(errno);
  epoll_fd_.Reset(epoll_create1(EPOLL_CLOEXEC));
  if (!epoll_fd_) return std::string("epoll: ") + std::strerror(errno);
  last_ = ReadLastPid(proc_fd_.get());
  // Where the last pid given is not told (a container's /proc may hide it), every extra look
  // is a whole one, as it was before new pids could be told apart.
  untold_ = last_ == 0;
  pid_max_ = ReadPidMax(proc_fd_.get(), pid_max_);
  rlimit limit{};
  if (watch_exits_ && getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur > 2 * kReserve) {
    budget_ = std::min<size_t>((limit.rlim_cur - kReserve) / 2, kMostWatched);
  }
  return {};
}

bool NewPidLook::Watch(int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = kOtherTag;
  other_fd_ = fd;
  return epoll_ctl(epoll_fd_.get(), EPOLL_CTL_ADD, fd, &event) == 0;
}

bool NewPidLook::IsProcess(uint32_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "%u/status", pid);
  char buf[1024];
  const std::string_view status = ReadSmall(proc_fd_.get(), path, buf, sizeof buf);
  constexpr std::string_view kTgid = "\nTgid:";
  const size_t at = status.find(kTgid);
  if (at == std::string_view::npos) return false;
  std::string_view rest = status.substr(at + kTgid.size());
  while (!rest.empty() && (rest.front() == '\t' || rest.front() == ' ')) rest.remove_prefix(1);
  uint32_t tgid = 0;
  std::from_chars(rest.data(), rest.data() + rest.size(), tgid);
  return tgid == pid;
}

int NewPidLook::WatchEnd(uint32_t pid) {
  UniqueFd fd(static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)));
  if (!fd) return errno == EINVAL ? -2 : -1;  // EINVAL: a thread, not a thread group
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = pid;
  if (epoll_ctl(epoll_fd_.get(), EPOLL_CTL_ADD, fd.get(), &event) != 0) return -1;
  const int watched = fd.get();
  watched_[pid] = std::move(fd);
  return watched;
}

void NewPidLook::ReadNew(uint32_t pid, time_t now) {
  const int fd = watch_exits_ && watched_.size() < budget_ ? WatchEnd(pid) : -1;
  if (fd == -2 || (fd == -1 && !IsProcess(pid))) return;
  if (!ReadExecName(proc_fd_.get(), pid, namer_, name_)) return;  // its end, if watched, comes too
  queue_.Push(ProcessEventKind::kExec, pid, 0, name_, now);
  if (young_.size() >= kMostYoung) young_.erase(young_.begin());
  young_.push_back({pid, kYoungLooks, name_});
}

bool NewPidLook::Look(time_t now) {
  if (untold_) return false;
  // The young first: an exec since their first reading shows as a new name.
  for (auto it = young_.begin(); it != young_.end();) {
    if (!ReadExecName(proc_fd_.get(), it->pid, namer_, name_)) {
      it = young_.erase(it);
      continue;
    }
    if (name_ != it->name) {
      queue_.Push(ProcessEventKind::kExec, it->pid, 0, name_, now);
      it->name = name_;
    }
    it = --it->looks_left > 0 ? it + 1 : young_.erase(it);
  }
  const uint32_t last = ReadLastPid(proc_fd_.get());
  if (last == 0 || last == last_) return true;
  const NewPids since = NewPidsSince(last_, last, pid_max_);
  const uint32_t previous = last_;
  last_ = last;
  if (since.count > kMostNew) {
    young_.clear();
    return false;
  }
  if (!since.wrapped) {
    for (uint32_t pid = previous + 1; pid <= last; ++pid) ReadNew(pid, now);
  } else {  // the pids went round
    for (uint32_t pid = previous + 1; pid < pid_max_; ++pid) ReadNew(pid, now);
    for (uint32_t pid = 1; pid <= last; ++pid) ReadNew(pid, now);
  }
  return true;
}

bool NewPidLook::Take(time_t now) {
  bool other = false;
  epoll_event events[64];
  for (;;) {
    const int n = epoll_wait(epoll_fd_.get(), events, 64, 0);
    if (n < 0 && errno == EINTR) continue;
    for (int i = 0; i < n; ++i) {
      if (events[i].data.u64 == kOtherTag) {
        other = true;
        continue;
      }
      const auto pid = static_cast<uint32_t>(events[i].data.u64);
      const auto found = watched_.find(pid);
      if (found == watched_.end()) continue;
      watched_.erase(found);  // its close takes it out of the epoll too
      queue_.Push(ProcessEventKind::kExit, pid, 0, {}, now);
    }
    if (n < 64) break;
  }
  return other;
}

}  // namespace tolvane::platform::linux_os
