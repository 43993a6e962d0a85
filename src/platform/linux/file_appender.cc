// O_APPEND writes to a regular file only, leaving nothing half-written behind.
#include "platform/linux/file_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/write_all.h"

namespace tolvane::platform::linux_os {
namespace {

AppendResult Failed(int error) { return {false, std::strerror(error)}; }

}  // namespace

AppendResult PosixFileAppender::Append(const std::string& path, std::string_view bytes) {
  // O_NONBLOCK: a FIFO or a device at path must not hold up the caller in open(). O_NOFOLLOW: a
  // link put in the file's place must not send the records to whatever it points at.
  int fd;
  do {
    fd = open(path.c_str(),
              O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ELOOP) return {false, "it is a symbolic link"};
    // ENXIO: a FIFO that nobody reads; EWOULDBLOCK: a file under a lease.
    if (errno == ENXIO || errno == EWOULDBLOCK) return {false, "it is not a regular file"};
    return Failed(errno);
  }
  AppendResult result{true, {}};
  struct stat before {};
  if (fstat(fd, &before) != 0) {
    result = Failed(errno);
  } else if (!S_ISREG(before.st_mode)) {
    result = {false, "it is not a regular file"};
  } else if (before.st_nlink > 1 && geteuid() == 0) {
    // Root may write every file: a hard link put in the log's place must not lead the records
    // into another file, any more than a symbolic link may.
    result = {false, "it is a hard link (the file has another name too)"};
  } else if (fcntl(fd, F_SETFL, O_APPEND) != 0) {  // a regular file's writes may block again
    result = Failed(errno);
  } else if (const int error = WriteAll(fd, bytes); error != 0) {
    // Cut off whatever part of the bytes did get written.
    while (ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
    }
    result = Failed(error);
  }
  close(fd);
  return result;
}

}  // namespace tolvane::platform::linux_os
