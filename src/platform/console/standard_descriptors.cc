// OpenClosedStandardDescriptors: fcntl asks whether each is open; open takes the lowest free
// number, which is the closed one, since those below it are open by then.
#include "platform/console/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/unique_fd.h"

namespace tolvane::platform::console {

ClosedStandardDescriptors OpenClosedStandardDescriptors() {
  ClosedStandardDescriptors closed;
  bool* const was_closed[] = {&closed.input, &closed.output, &closed.error};
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *was_closed[fd] = true;
    platform::linux_os::UniqueFd opened(open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY));
    if (!opened.IsValid()) opened.Reset(open("/", O_PATH | O_DIRECTORY));
    if (!opened.IsValid()) continue;  // nothing to put there: the number stays closed
    if (opened.get() == fd) {
      (void)opened.Release();  // it is the standard descriptor now, open for the program's life
      continue;
    }
    // Not reached unless the number was taken in between; a dup2 that fails leaves that
    // descriptor there, which is open as wanted.
    (void)dup2(opened.get(), fd);
  }
  return closed;
}

}  // namespace tolvane::platform::console
