// O_APPEND writes that leave nothing half-written behind.
#include "platform/linux/file_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane::platform::linux_os {
namespace {

// Writes all of bytes to fd, going on after interruptions and short writes.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool PosixFileAppender::Append(const std::string& path, std::string_view bytes) {
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat before {};
  bool ok = fstat(fd, &before) == 0;
  if (ok && !WriteAll(fd, bytes)) {
    // Cut off whatever part of the bytes did get written.
    while (ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
    }
    ok = false;
  }
  close(fd);
  return ok;
}

}  // namespace tolvane::platform::linux_os
