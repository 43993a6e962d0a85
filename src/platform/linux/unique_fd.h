// UniqueFd: the one owner of a file descriptor, which closes it when the owner goes.
#pragma once

#include <unistd.h>

#include <cerrno>

#include "base/status.h"

namespace tolvane::platform::linux_os {

// Owns one descriptor (or none: -1) and closes it at its end. Moves hand the descriptor on;
// copies are not made. A close that fails when the owner goes loses nothing that the owner
// could still save: where a close may tell of lost writes (a file on a network share), call
// Close and look at its status.
class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes fd, a descriptor or -1 (a failed open's result, so that it can be taken as it is).
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  // The descriptor, -1 when none is held.
  int get() const { return fd_; }
  bool IsValid() const { return fd_ >= 0; }
  explicit operator bool() const { return IsValid(); }

  // Hands the descriptor over to the caller, who closes it; none is held afterwards.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  // Closes the descriptor held now, if any, and takes fd (-1: none). errno stays as it was, so
  // that Reset(open(...)) leaves the open's errno to be looked at.
  void Reset(int fd = -1) {
    if (fd_ >= 0 && fd_ != fd) {
      const int saved = errno;
      (void)Close();
      errno = saved;
    }
    fd_ = fd;
  }

  // Closes the descriptor held now and says how that went; none is held afterwards, also after
  // a failure (Linux frees the number whatever close returns, so it is never closed again).
  Status Close() {
    const int fd = Release();
    if (fd < 0 || ::close(fd) == 0) return Status::Ok();
    return Status::FromErrno(errno);
  }

 private:
  int fd_ = -1;
};

}  // namespace tolvane::platform::linux_os
