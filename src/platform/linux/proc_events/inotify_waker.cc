// InotifyWaker: IN_OPEN on each folder, opened files filtered by their execute bits.
#include "platform/linux/proc_events/inotify_waker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace tolvane::platform::linux_os {

namespace {

void Add(std::vector<WatchedFolder>& out, std::string path, bool only_executables) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || path[0] != '/') return;  // a relative PATH entry names no fixed folder
  for (const WatchedFolder& f : out) {
    if (f.path == path) return;
  }
  out.push_back({std::move(path), only_executables});
}

// The folders right inside parent whose names pass keep(name).
template <typename Keep>
void AddChildren(std::vector<WatchedFolder>& out, const std::string& parent, bool only_executables,
                 Keep keep) {
  DIR* dir = opendir(parent.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !keep(name)) continue;
    const std::string path = parent + "/" + std::string(name);
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) Add(out, path, only_executables);
  }
  closedir(dir);
}

}  // namespace

std::vector<WatchedFolder> ExecutableFolders(const char* path_env, const char* home) {
  std::vector<WatchedFolder> out;
  std::string_view path = path_env ? path_env : "";
  while (!path.empty()) {
    const size_t colon = path.find(':');
    Add(out, std::string(path.substr(0, colon)), false);
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
  }
  // The dynamic loader opens the libraries of a program just after its exec: by then the process
  // runs the new executable, which the look then finds.
  AddChildren(out, "/usr", false, [](std::string_view n) { return n.starts_with("lib"); });
  for (const char* lib : {"/usr/lib", "/usr/lib64", "/usr/lib32"}) {
    AddChildren(out, lib, false,
                [](std::string_view n) { return n.find("-linux-") != std::string_view::npos; });
  }
  Add(out, "/opt", true);
  AddChildren(out, "/opt", true, [](std::string_view) { return true; });
  Add(out, "/tmp", true);
  if (home && *home) Add(out, home, true);
  return out;
}

InotifyWaker::~InotifyWaker() {
  if (fd_ >= 0) close(fd_);
}

std::string InotifyWaker::Start(const std::vector<WatchedFolder>& folders) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return std::string("inotify: ") + std::strerror(errno);
  int last_error = ENOENT;
  for (const WatchedFolder& folder : folders) {
    const int wd = inotify_add_watch(fd_, folder.path.c_str(), IN_OPEN | IN_ONLYDIR);
    if (wd < 0) {
      last_error = errno;
      continue;
    }
    // A folder reached again through a link keeps its first entry: the stricter filter wins.
    auto [it, added] = folders_.emplace(wd, folder);
    if (!added)
      it->second.only_executables = it->second.only_executables && folder.only_executables;
  }
  if (folders_.empty()) {
    close(fd_);
    fd_ = -1;
    return std::string("inotify: no folder could be watched: ") + std::strerror(last_error);
  }
  return {};
}

bool InotifyWaker::Take() {
  alignas(inotify_event) char buf[8192];
  bool wake = false;
  for (;;) {
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (wake) continue;
      if (event->mask & IN_Q_OVERFLOW) {
        wake = true;
        continue;
      }
      if ((event->mask & IN_ISDIR) || event->len == 0) continue;
      const auto folder = folders_.find(event->wd);
      if (folder == folders_.end()) continue;
      if (!folder->second.only_executables) {
        wake = true;
        continue;
      }
      path_.assign(folder->second.path).append("/").append(event->name);
      struct stat st {};
      wake = stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
    }
  }
  return wake;
}

}  // namespace tolvane::platform::linux_os
