// What the service tells the service manager that started it (systemd, which names its socket in
// $NOTIFY_SOCKET): when it is ready and when it stops. Run otherwise, nothing is sent.
#pragma once

#include <string_view>

namespace tolvane::platform::linux_os {

// The monitoring runs, its event source listening: a unit of Type=notify counts as started from
// here on. status is the line that systemctl status shows.
void TellReady(std::string_view status);

// An ending signal came: the last look and the saving of the options follow.
void TellStopping();

}  // namespace tolvane::platform::linux_os
