// Kept /proc stat descriptors, re-read with pread and closed once their task has ended.
#include "platform/linux/stat_file_cache.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/linux/numeric_dir.h"

namespace tolvane::platform::linux_os {
namespace {

ssize_t ReadFrom(int fd, char* buffer, size_t size) {
  ssize_t n;
  do {
    n = pread(fd, buffer, size, 0);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

// The number of descriptors below limit (the numbers that a new descriptor can get) that are open
// in this process, by listing /proc/self/fd; when that cannot be listed, by asking about each.
size_t OpenDescriptors(size_t limit) {
  if (const UniqueFd dir(open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      dir.IsValid()) {
    NumericDir listing;
    size_t count = 0;
    uint32_t fd = 0;
    NumericDir::Step step =
        listing.Begin(dir.get()) == 0 ? listing.Next(&fd) : NumericDir::Step::kFailed;
    for (; step == NumericDir::Step::kEntry; step = listing.Next(&fd)) count += fd < limit ? 1 : 0;
    listing.Close();
    // Less the listing's own descriptor.
    if (step == NumericDir::Step::kEnd) return count > 0 ? count - 1 : 0;
  }
  size_t count = 0;
  for (size_t fd = 0; fd < limit && fd < (size_t{1} << 20); ++fd) {
    if (fcntl(static_cast<int>(fd), F_GETFD) >= 0) ++count;
  }
  return count;
}

}  // namespace

size_t KeptFileBudget() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  const size_t most = limit.rlim_cur == RLIM_INFINITY ? size_t{1} << 20 : limit.rlim_cur;
  const size_t open = OpenDescriptors(most);
  const size_t free = open < most ? most - open : 0;
  return std::min(free / 2, kMaxKeptFiles);
}

void MakeRoomForKeptFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  if (limit.rlim_cur < kUsualOpenFiles || limit.rlim_cur >= limit.rlim_max) return;
  const rlim_t wanted = limit.rlim_cur + 2 * kMaxKeptFiles;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);  // without it, fewer files are kept
}

ssize_t StatFileCache::Read(uint64_t key, int dir_fd, const char* path, char* buffer, size_t size) {
  auto it = files_.find(key);
  if (it != files_.end()) {
    ssize_t n = ReadFrom(it->second.fd.get(), buffer, size);
    if (n > 0) {
      it->second.round = round_;
      return n;
    }
    // Its task has ended; the identifier may belong to a new one now.
    files_.erase(it);
  }
  UniqueFd file(openat(dir_fd, path, O_RDONLY | O_CLOEXEC));
  if (!file.IsValid()) return -errno;
  ssize_t n = ReadFrom(file.get(), buffer, size);
  if (n > 0 && files_.size() < max_open_) files_.emplace(key, Kept{std::move(file), round_});
  return n;
}

void StatFileCache::BeginRound() {
  for (auto it = files_.begin(); it != files_.end();) {
    if (round_ - it->second.round >= idle_rounds_) {
      it = files_.erase(it);
    } else {
      ++it;
    }
  }
  ++round_;
}

bool StatFileCache::GiveBack() {
  if (files_.empty()) return false;
  max_open_ = files_.size() / 2;
  CloseAll();
  return true;
}

void StatFileCache::CloseAll() { files_.clear(); }

}  // namespace tolvane::platform::linux_os
