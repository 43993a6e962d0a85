// getdents64 walk over a /proc directory, keeping only numeric names.
#include "platform/linux/numeric_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace tolvane::platform::linux_os {

bool ParseId(const char* name, uint32_t* id) {
  uint64_t value = 0;
  int digits = 0;
  for (; name[digits] != '\0'; ++digits) {
    char c = name[digits];
    // Stopping at an eleventh digit keeps value far below the 64-bit limit, so the range check can
    // wait until after the loop: 4294967296 has ten digits and is refused there.
    if (c < '0' || c > '9' || digits == 10) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (digits == 0 || value > UINT32_MAX) return false;
  *id = static_cast<uint32_t>(value);
  return true;
}

int NumericDir::Open(int dir_fd, const char* path) {
  Close();
  owned_.Reset(openat(dir_fd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!owned_.IsValid()) return errno;
  fd_ = owned_.get();
  return 0;
}

int NumericDir::Begin(int fd) {
  Close();
  // The caller's descriptor keeps its position from an earlier listing, so without the rewind a
  // second walk would start where the last one ended.
  if (lseek(fd, 0, SEEK_SET) < 0) return errno;
  fd_ = fd;
  return 0;
}

NumericDir::Step NumericDir::Next(uint32_t* id, uint64_t* ino) {
  if (fd_ < 0) return Step::kFailed;
  for (;;) {
    if (offset_ >= filled_) {
      ssize_t n;
      do {
        n = getdents64(fd_, buffer_.data(), buffer_.size());
      } while (n < 0 && errno == EINTR);
      if (n < 0) return Step::kFailed;
      if (n == 0) return Step::kEnd;
      filled_ = static_cast<size_t>(n);
      offset_ = 0;
    }
    // Each record: d_ino (8), d_off (8), d_reclen (2), d_type (1), then the NUL-ended name.
    const char* record = buffer_.data() + offset_;
    unsigned short reclen;
    // Copying the bytes avoids reading the length through a pointer that may not be aligned for
    // it.
    std::memcpy(&reclen, record + offsetof(struct dirent64, d_reclen), sizeof reclen);
    // A zero length would visit the same record forever, and one past filled_ would leave the
    // bytes the kernel delivered.
    if (reclen == 0 || offset_ + reclen > filled_) return Step::kFailed;
    // Moving on before the name is tested lets continue go to the next record.
    offset_ += reclen;
    if (!ParseId(record + offsetof(struct dirent64, d_name), id)) continue;
    if (ino != nullptr) std::memcpy(ino, record + offsetof(struct dirent64, d_ino), sizeof *ino);
    return Step::kEntry;
  }
}

void NumericDir::Close() {
  owned_.Reset();
  fd_ = -1;
  // With both at zero, the next listing reads afresh instead of delivering records left from the
  // former directory.
  filled_ = 0;
  offset_ = 0;
}

}  // namespace tolvane::platform::linux_os
