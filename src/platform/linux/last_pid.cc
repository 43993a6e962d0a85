// The last pid given and pid_max, read from small files of a /proc tree.
#include "platform/linux/last_pid.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {
namespace {

// The number that text holds after its last blank (loadavg: "0.52 0.58 0.59 1/467 12345").
uint32_t LastNumber(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  const size_t blank = text.find_last_of(' ');
  if (blank != std::string_view::npos) text.remove_prefix(blank + 1);
  uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The number at the end of relative under dir, 0 when it cannot be read.
uint32_t ReadNumber(int dir, const char* relative) {
  const UniqueFd fd(openat(dir, relative, O_RDONLY | O_CLOEXEC));
  if (!fd) return 0;
  char buf[128];
  const ssize_t n = read(fd.get(), buf, sizeof buf);
  return n > 0 ? LastNumber(std::string_view(buf, static_cast<size_t>(n))) : 0;
}

}  // namespace

uint32_t ReadNsLastPid(int proc_fd) { return ReadNumber(proc_fd, "sys/kernel/ns_last_pid"); }

uint32_t ReadLastPid(int proc_fd) {
  if (const uint32_t last = ReadNsLastPid(proc_fd); last > 0) return last;
  return ReadNumber(proc_fd, "loadavg");
}

uint32_t ReadPidMax(int proc_fd, uint32_t fallback) {
  const uint32_t most = ReadNumber(proc_fd, "sys/kernel/pid_max");
  return most > 0 ? most : fallback;
}

NewPids NewPidsSince(uint32_t previous, uint32_t last, uint32_t pid_max) {
  NewPids pids{previous, last, false, 0};
  if (last == previous) return pids;
  pids.wrapped = last < previous && previous < pid_max;
  pids.count = pids.wrapped ? static_cast<uint64_t>(pid_max - 1 - previous) + last
                            : last - std::min(last, previous);
  return pids;
}

}  // namespace tolvane::platform::linux_os
