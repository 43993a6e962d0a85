// TrayLooks: which notification areas this desktop offers right now.
#pragma once

#include <QDBusConnection>

#include "platform/qt/tray_hosts/status_notifier_hosts.h"
#include "platform/qt/tray_hosts/tray_wait.h"

namespace tolvane::qt {

// Follows the StatusNotifierItem hosts on bus (see StatusNotifierHosts) and asks the X server,
// at each look, whether a window owns the screen's _NET_SYSTEM_TRAY_S selection. Either answer
// is false when its bus or display is not there. A look costs one short round trip to the X
// server; the bus side is kept up to date by the event loop.
class TrayLooks {
 public:
  explicit TrayLooks(const QDBusConnection& bus) : hosts_(bus) {}
  TrayOffer Look() const;

 private:
  StatusNotifierHosts hosts_;
};

}  // namespace tolvane::qt
