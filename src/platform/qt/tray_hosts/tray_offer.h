// LookForTrays: which notification areas this desktop offers right now.
#pragma once

#include "platform/qt/tray_hosts/tray_wait.h"

namespace tolvane::qt {

// Asks the session bus whether org.kde.StatusNotifierWatcher has a host registered, and the X
// server whether a window owns the screen's _NET_SYSTEM_TRAY_S selection. Either answer is
// false when its bus or display is not there. Two short round trips; no state is kept.
TrayOffer LookForTrays();

}  // namespace tolvane::qt
