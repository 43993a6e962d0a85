// TellReady, TellStopping: sd_notify, which does nothing without $NOTIFY_SOCKET.
#include "platform/linux/service/service_notify.h"

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <climits>

namespace tolvane::platform::linux_os {

void TellReady(std::string_view status) {
  status = status.substr(0, status.find('\n'));  // a line feed would begin another assignment
  const int size = static_cast<int>(std::min<size_t>(status.size(), INT_MAX));
  sd_notifyf(0, "READY=1\nSTATUS=%.*s", size, status.data());
}

void TellStopping() { sd_notify(0, "STOPPING=1\nSTATUS=stopping: the last look and the options"); }

}  // namespace tolvane::platform::linux_os
