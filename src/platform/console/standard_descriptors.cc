// OpenClosedStandardDescriptors: fcntl asks whether each is open; open takes the lowest free
// number, which is the closed one, since those below it are open by then.
#include "platform/console/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane::platform::console {

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) opened = open("/", O_PATH | O_DIRECTORY);
    if (opened < 0 || opened == fd) continue;
    dup2(opened, fd);  // not reached unless the number was taken in between
    close(opened);
  }
}

}  // namespace tolvane::platform::console
