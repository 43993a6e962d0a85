// O_APPEND writes to a regular file only, leaving nothing half-written behind.
#include "platform/linux/file_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/unique_fd.h"
#include "platform/linux/write_all.h"

namespace tolvane::platform::linux_os {
namespace {

Status NotRegular() { return Status::Error("it is not a regular file"); }

}  // namespace

Status PosixFileAppender::Append(const std::string& path, std::string_view bytes) {
  // O_NONBLOCK: a FIFO or a device at path must not hold up the caller in open(). O_NOFOLLOW: a
  // link put in the file's place must not send the records to whatever it points at.
  UniqueFd file;
  do {
    file.Reset(open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                    0666));
  } while (!file.IsValid() && errno == EINTR);
  if (!file.IsValid()) {
    if (errno == ELOOP) return Status::Error("it is a symbolic link", ELOOP);
    // ENXIO: a FIFO that nobody reads; EWOULDBLOCK: a file under a lease.
    if (errno == ENXIO || errno == EWOULDBLOCK) return NotRegular();
    return Status::FromErrno(errno);
  }
  const int fd = file.get();
  struct stat before {};
  if (fstat(fd, &before) != 0) return Status::FromErrno(errno);
  if (!S_ISREG(before.st_mode)) return NotRegular();
  if (before.st_nlink > 1 && geteuid() == 0) {
    // Root may write every file: a hard link put in the log's place must not lead the records
    // into another file, any more than a symbolic link may.
    return Status::Error("it is a hard link (the file has another name too)");
  }
  // A regular file's writes may block again.
  if (fcntl(fd, F_SETFL, O_APPEND) != 0) return Status::FromErrno(errno);
  if (Status written = WriteAll(fd, bytes); !written) {
    // Cut off whatever part of the bytes did get written; a cut that fails leaves them, and the
    // reason told is still the write's.
    int cut;
    do {
      cut = ftruncate(fd, before.st_size);
    } while (cut != 0 && errno == EINTR);
    return written;
  }
  // The close tells of a write that a network file system took only into its cache and lost.
  return file.Close();
}

}  // namespace tolvane::platform::linux_os
