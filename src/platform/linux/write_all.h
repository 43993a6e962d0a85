// WriteAll: all of a buffer to a file descriptor, through interruptions and short writes.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "base/status.h"

namespace tolvane::platform::linux_os {

// Writes all of bytes to fd, going on after interruptions and short writes. Fails with the errno
// of the write that failed (EIO for a write that took nothing).
inline Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::FromErrno(errno);
    if (n == 0) return Status::FromErrno(EIO);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Status::Ok();
}

}  // namespace tolvane::platform::linux_os
