// Keeps /proc stat files open from one scan to the next, so each later read is a single pread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

// A kept descriptor stays bound to the task it was opened for: once that task has ended, reading
// it fails (ESRCH), even when a new process got the same identifier. Such a file is then closed
// and the path opened anew. Files that idle_rounds whole rounds of reads in a row did not read
// are closed.
class StatFileCache {
 public:
  // Keeps at most max_open descriptors; reads beyond that open and close the file each time.
  // idle_rounds (at least 1): a file read at least once in that many rounds stays open.
  explicit StatFileCache(size_t max_open, uint32_t idle_rounds = 1)
      : max_open_(max_open), idle_rounds_(idle_rounds) {}
  ~StatFileCache() { CloseAll(); }
  StatFileCache(const StatFileCache&) = delete;
  StatFileCache& operator=(const StatFileCache&) = delete;

  // Reads the file that key stands for (path, relative to dir_fd) from its first byte into
  // buffer. Returns the number of bytes read (0 for an empty file), or -errno.
  ssize_t Read(uint64_t key, int dir_fd, const char* path, char* buffer, size_t size);

  // Starts a new round of reads: closes the files that the last idle_rounds rounds did not read.
  void BeginRound();

  void CloseAll();
  size_t OpenFiles() const { return files_.size(); }
  size_t MaxOpen() const { return max_open_; }

  // Closes every kept file, so that a read short of descriptors can have them, and keeps at most
  // half as many from now on: whoever took the descriptors may still need them. Returns false
  // when there was nothing to give back.
  bool GiveBack();

  // The key of the stat line of process pid, and of thread tid of process pid.
  static uint64_t ProcessKey(uint32_t pid) { return uint64_t{pid} << 32; }
  static uint64_t ThreadKey(uint32_t pid, uint32_t tid) { return (uint64_t{pid} << 32) | tid; }

 private:
  struct Kept {
    UniqueFd fd;
    uint32_t round;  // the last round that read it
  };

  size_t max_open_;
  uint32_t idle_rounds_;
  std::unordered_map<uint64_t, Kept> files_;
  uint32_t round_ = 0;
};

// What the scan may keep open: half of the descriptors that this process has free at the time of
// the call (its limit of open files less those open), and no more than kMaxKeptFiles.
size_t KeptFileBudget();

// Raises this process's soft limit of open files, never beyond its hard limit, by room for
// kMaxKeptFiles kept files twice over, so that KeptFileBudget can give all of them. A soft limit
// below the usual kUsualOpenFiles was set on purpose and is left as it is.
void MakeRoomForKeptFiles();

// Each kept /proc file holds a page of kernel memory for its text besides the open file itself,
// about 4.6 KiB in all: this many stay within 9.5 MB. Only files read at consecutive looks stay
// open, so the memory is taken only where that many processes run at every look; each of them
// then costs one pread a look instead of an open, a read and a close.
inline constexpr size_t kMaxKeptFiles = 2048;

// The soft limit of open files that most systems start programs with.
inline constexpr size_t kUsualOpenFiles = 1024;

}  // namespace tolvane::platform::linux_os
