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

void Add(std::vector<WatchedFolder>& out, std::string path, Opens opens) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || path[0] != '/') return;  // a relative PATH entry names no fixed folder
  for (const WatchedFolder& f : out) {
    if (f.path == path) return;
  }
  out.push_back({std::move(path), opens});
}

// The folders right inside parent whose names pass keep(name), a link to a folder among them.
template <typename Keep>
void AddChildren(std::vector<WatchedFolder>& out, const std::string& parent, Opens opens,
                 Keep keep) {
  UniqueFd folder(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return;
  DIR* listing = fdopendir(folder.get());
  if (!listing) return;
  const int fd = folder.Release();  // the listing owns it now and closes it with closedir
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !keep(name)) continue;
    struct stat st {};
    if (fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
      Add(out, parent + "/" + std::string(name), opens);
    }
  }
  closedir(listing);
}

}  // namespace

std::vector<WatchedFolder> ExecutableFolders(const char* path_env, const char* home) {
  std::vector<WatchedFolder> out;
  std::string_view path = path_env ? path_env : "";
  while (!path.empty()) {
    const size_t colon = path.find(':');
    Add(out, std::string(path.substr(0, colon)), Opens::kAny);
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
  }
  Add(out, "/usr/libexec", Opens::kAny);
  // The kernel opens a program's dynamic loader during its exec: by the time the look comes,
  // the process runs the new executable, which the look then finds.
  for (const char* lib : {"/usr/lib", "/usr/lib64", "/usr/lib32"}) {
    Add(out, lib, Opens::kLoader);
    AddChildren(out, lib, Opens::kLoader,
                [](std::string_view n) { return n.find("-linux-") != std::string_view::npos; });
  }
  Add(out, "/opt", Opens::kExecutables);
  AddChildren(out, "/opt", Opens::kExecutables, [](std::string_view) { return true; });
  Add(out, "/tmp", Opens::kExecutables);
  if (home && *home) Add(out, home, Opens::kExecutables);
  return out;
}

std::string InotifyWaker::Start(const std::vector<WatchedFolder>& folders) {
  fd_.Reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd_) return std::string("inotify: ") + std::strerror(errno);
  int last_error = ENOENT;
  for (const WatchedFolder& folder : folders) {
    const int wd = inotify_add_watch(fd_.get(), folder.path.c_str(), IN_OPEN | IN_ONLYDIR);
    if (wd < 0) {
      last_error = errno;
      continue;
    }
    // A folder reached again through a link keeps one entry: the wider filter wins, so that
    // what either entry would wake for still wakes.
    auto [it, added] = folders_.emplace(wd, folder);
    if (!added && folder.opens != it->second.opens) {
      it->second.opens = it->second.opens == Opens::kAny || folder.opens == Opens::kAny
                             ? Opens::kAny
                             : Opens::kExecutables;
    }
  }
  if (folders_.empty()) {
    fd_.Reset();
    return std::string("inotify: no folder could be watched: ") + std::strerror(last_error);
  }
  return {};
}

bool InotifyWaker::Take() {
  alignas(inotify_event) char buf[8192];
  bool wake = false;
  for (;;) {
    const ssize_t n = read(fd_.get(), buf, sizeof buf);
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
      if (folder->second.opens == Opens::kAny) {
        wake = true;
        continue;
      }
      if (folder->second.opens == Opens::kLoader) {
        wake = std::string_view(event->name).starts_with("ld-");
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
