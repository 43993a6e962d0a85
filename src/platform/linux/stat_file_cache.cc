// Kept /proc stat descriptors, re-read with pread and closed once their task has ended.
#include "platform/linux/stat_file_cache.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane::platform::linux_os {
namespace {

ssize_t ReadFrom(int fd, char* buffer, size_t size) {
  ssize_t n;
  do {
    n = pread(fd, buffer, size, 0);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

}  // namespace

size_t DefaultKeptFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
  return static_cast<size_t>(limit.rlim_cur / 2);
}

ssize_t StatFileCache::Read(uint64_t key, int dir_fd, const char* path, char* buffer, size_t size) {
  auto it = files_.find(key);
  if (it != files_.end()) {
    ssize_t n = ReadFrom(it->second.fd, buffer, size);
    if (n > 0) {
      it->second.round = round_;
      return n;
    }
    // Its task has ended; the identifier may belong to a new one now.
    close(it->second.fd);
    files_.erase(it);
  }
  int fd = openat(dir_fd, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  ssize_t n = ReadFrom(fd, buffer, size);
  if (n > 0 && files_.size() < max_open_) {
    files_.emplace(key, Kept{fd, round_});
  } else {
    close(fd);
  }
  return n;
}

void StatFileCache::BeginRound() {
  for (auto it = files_.begin(); it != files_.end();) {
    if (round_ - it->second.round >= idle_rounds_) {
      close(it->second.fd);
      it = files_.erase(it);
    } else {
      ++it;
    }
  }
  ++round_;
}

void StatFileCache::CloseAll() {
  for (auto& [key, kept] : files_) close(kept.fd);
  files_.clear();
}

}  // namespace tolvane::platform::linux_os
