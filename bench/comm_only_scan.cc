// getdents64 of /proc, openat and read of each comm, a sort: nothing kept from one scan to the
// next. And the listing alone.
#include "comm_only_scan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace tolvane::bench {

long CommOnlyScan(platform::linux_os::NumericDir& dir, int root_fd,
                  std::vector<std::string>& names) {
  names.clear();
  if (dir.Open(root_fd, ".") != 0) return 0;
  uint32_t pid = 0;
  char path[32];
  char buffer[64];
  while (dir.Next(&pid) == platform::linux_os::NumericDir::Step::kEntry) {
    std::snprintf(path, sizeof path, "%u/comm", pid);
    int fd = openat(root_fd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n > 0) names.emplace_back(buffer, static_cast<size_t>(n - 1));  // less the newline
  }
  dir.Close();
  std::sort(names.begin(), names.end());
  return static_cast<long>(names.size());
}

long ListOnlyScan(platform::linux_os::NumericDir& dir, int root_fd) {
  if (dir.Open(root_fd, ".") != 0) return 0;
  uint32_t pid = 0;
  long count = 0;
  while (dir.Next(&pid) == platform::linux_os::NumericDir::Step::kEntry) ++count;
  dir.Close();
  return count;
}

}  // namespace tolvane::bench
