// Wake-ups from inotify when a file is opened in a folder that holds executables.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

// Which opened files of a folder wake.
enum class Opens {
  kAny,          // a folder of programs only (the PATH folders)
  kExecutables,  // files with an execute bit (folders such as /tmp or the home folder hold much
                 // else)
  kLoader,       // the dynamic loader (ld-*), which the kernel opens at every exec of a
                 // dynamically linked program, wherever the program lies
};

// A folder to watch, and which opened files there wake.
struct WatchedFolder {
  std::string path;
  Opens opens = Opens::kAny;
};

// The folders that hold executables: those of path_env (a PATH value), /usr/libexec, /opt and
// the folders of its packages, /tmp and home; and for the dynamic loader /usr/lib, /usr/lib32,
// /usr/lib64 and their multiarch folders (such as /usr/lib/x86_64-linux-gnu), so that a
// dynamically linked program started from anywhere wakes, while the libraries opened there do
// not. Each folder is watched by itself, never the tree below it.
std::vector<WatchedFolder> ExecutableFolders(const char* path_env, const char* home);

// Not thread-safe: one thread reads it.
class InotifyWaker {
 public:
  InotifyWaker() = default;
  InotifyWaker(const InotifyWaker&) = delete;
  InotifyWaker& operator=(const InotifyWaker&) = delete;

  // Watches each folder that exists and can be watched (a folder reached twice, through a link,
  // once). Returns an empty text on success, else why no folder could be watched.
  std::string Start(const std::vector<WatchedFolder>& folders);

  // Readable when something was opened.
  int Fd() const { return fd_.get(); }
  size_t Watched() const { return folders_.size(); }

  // Reads what waits without blocking: true when an executable was opened (or so many events
  // came that the kernel dropped some).
  bool Take();

 private:
  UniqueFd fd_;
  std::unordered_map<int, WatchedFolder> folders_;  // by watch descriptor
  std::string path_;
};

}  // namespace tolvane::platform::linux_os
