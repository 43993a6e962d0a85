// OwnNonBlocking and WriteNow: the kind of file behind the descriptor decides the way.
#include "platform/console/own_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/linux/unique_fd.h"

namespace tolvane::platform::console {

namespace {

// What a kPolled write gives at most after poll said the descriptor takes bytes: a pipe then
// takes a page without waiting, a terminal its room.
constexpr size_t kPolledPiece = 512;

// Whether fd is a terminal that may be opened again: not the master side of a pseudo-terminal,
// which opened again would be a new one.
bool ReopenableTerminal(int fd) {
  if (!isatty(fd)) return false;
  unsigned int number = 0;
  return ioctl(fd, TIOCGPTN, &number) != 0;
}

}  // namespace

OutputWay OwnNonBlocking(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return OutputWay::kPolled;
  if (S_ISSOCK(info.st_mode)) return OutputWay::kSocket;
  if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) return OutputWay::kFile;
  const int access = fcntl(fd, F_GETFL);
  const bool writable = access >= 0 && (access & O_ACCMODE) != O_RDONLY;
  if (!writable || !(S_ISFIFO(info.st_mode) || ReopenableTerminal(fd))) {
    return OutputWay::kPolled;
  }
  if ((access & O_NONBLOCK) != 0) return OutputWay::kOwnNonBlocking;  // already so
  // A FIFO without a reader (ENXIO), a terminal of another user (EACCES), no /proc: the
  // shared description is polled.
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const platform::linux_os::UniqueFd own(
      open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!own.IsValid()) return OutputWay::kPolled;
  struct stat own_info {};
  const bool same = fstat(own.get(), &own_info) == 0 && own_info.st_dev == info.st_dev &&
                    own_info.st_ino == info.st_ino && own_info.st_rdev == info.st_rdev;
  const bool placed = same && dup2(own.get(), fd) == fd;
  return placed ? OutputWay::kOwnNonBlocking : OutputWay::kPolled;
}

ssize_t WriteNow(int fd, OutputWay way, std::string_view bytes) {
  if (bytes.empty()) return 0;
  for (;;) {
    ssize_t n = -1;
    switch (way) {
      case OutputWay::kSocket:
        n = send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        break;
      case OutputWay::kPolled: {
        pollfd ready{fd, POLLOUT, 0};
        const int polled = poll(&ready, 1, 0);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return 0;
        // POLLERR or POLLHUP: the write below fails at once and tells why.
        n = write(fd, bytes.data(), std::min(bytes.size(), kPolledPiece));
        break;
      }
      case OutputWay::kOwnNonBlocking:
      case OutputWay::kFile:
        n = write(fd, bytes.data(), bytes.size());
        break;
    }
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

}  // namespace tolvane::platform::console
