// Read_Exec_Name: readlinkat on <pid>/exe, else the command name of <pid>/stat.
#include "platform/linux/proc_events/exec_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

#include "platform/linux/proc_stat.h"

namespace tolvane::platform::linux_os {

namespace {
constexpr std::string_view kDeletedSuffix = " (deleted)";

const char* Path(char (&out)[40], uint32_t pid, std::string_view leaf) {
  char* end = std::to_chars(out, out + 16, pid).ptr;
  *end++ = '/';
  end = leaf.copy(end, leaf.size()) + end;
  *end = '\0';
  return out;
}
}  // namespace

bool Read_Exec_Name(int proc_fd, uint32_t pid, std::string& name) {
  name.clear();
  char path[40];
  char buf[4096];
  ssize_t n = readlinkat(proc_fd, Path(path, pid, "exe"), buf, sizeof buf);
  if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
    std::string_view target(buf, static_cast<size_t>(n));
    if (target.ends_with(kDeletedSuffix)) target.remove_suffix(kDeletedSuffix.size());
    const size_t slash = target.rfind('/');
    if (slash != std::string_view::npos) target.remove_prefix(slash + 1);
    name.assign(target);
    return true;
  }
  const int fd = openat(proc_fd, Path(path, pid, "stat"), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  n = read(fd, buf, sizeof buf);
  close(fd);
  if (n <= 0) return false;
  const auto stat = ParseStat(std::string_view(buf, static_cast<size_t>(n)));
  if (!stat) return false;  // a zombie still tells the command name it ran under
  name.assign(stat->comm);
  return true;
}

}  // namespace tolvane::platform::linux_os
