// ReadExecName: the command name from <pid>/stat, then the look's own naming of <pid>.
#include "platform/linux/proc_events/exec_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/linux/proc_stat.h"
#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

bool ReadExecName(int proc_fd, uint32_t pid, ProcessNamer& namer, std::string& name) {
  name.clear();
  // "<pid>/stat", of which the pid alone names the folder.
  char path[32];
  char* const end = std::to_chars(path, path + 16, pid).ptr;
  std::memcpy(end, "/stat", sizeof "/stat");
  const std::string_view pid_text(path, static_cast<size_t>(end - path));
  // Most programs are named by their executable, which needs nothing else of the process.
  if (namer.NameFromExe(proc_fd, pid_text, &name) == 0 && !name.empty()) return true;
  UniqueFd fd(openat(proc_fd, path, O_RDONLY | O_CLOEXEC));
  if (!fd) return false;
  char buf[4096];
  const ssize_t n = read(fd.get(), buf, sizeof buf);
  if (n <= 0) return false;
  const auto stat = ParseStat(std::string_view(buf, static_cast<size_t>(n)));
  if (!stat) return false;
  // The same name as the look gives this process, so that the two never disagree about it.
  if (namer.Name(proc_fd, pid_text, stat->comm, &name) == 0 && !name.empty()) return true;
  // Gone past its executable (an exit that came first): a zombie still tells its command name.
  name.assign(stat->comm);
  return !name.empty();
}

}  // namespace tolvane::platform::linux_os
