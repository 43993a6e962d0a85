// TrayWait: which notification area the icon goes to, and how long to wait for one at start.
#pragma once

#include <cstdint>

namespace tolvane::qt {

// The notification areas that are up at one look.
struct TrayOffer {
  bool status_notifier = false;  // a StatusNotifierItem host, reached over D-Bus
  bool xembed = false;           // an XEmbed tray manager on the X screen
};

enum class TrayChoice {
  Wait,            // nothing to do yet; look again
  StatusNotifier,  // put the icon on the StatusNotifierItem host
  XEmbed,          // put the icon into the XEmbed tray
  Fallback,        // no tray came in time: the window must be shown instead (said once)
};

// At login the program often starts before the panel: the icon waits for a tray a while, and a
// panel that offers both kinds gets its StatusNotifierItem side, whose menu works on every host.
class TrayWait {
 public:
  // How long the start waits for any tray before the window is shown.
  static constexpr int64_t kWaitMs = 10000;
  // How long an XEmbed tray that came up during the wait is given for the StatusNotifierItem
  // host of the same panel to follow it.
  static constexpr int64_t kGraceMs = 2000;

  // The first look, at the time now_ms (any monotonic milliseconds) when the icon is added. A
  // tray already up is taken at once: the StatusNotifierItem host if there is one.
  TrayChoice FirstLook(int64_t now_ms, TrayOffer offer);
  // Every later look until a tray is chosen. After Fallback it goes on answering a tray that
  // comes, or Wait.
  TrayChoice Look(int64_t now_ms, TrayOffer offer);

 private:
  int64_t start_ms_ = 0;
  int64_t xembed_since_ms_ = -1;  // when an XEmbed tray was first seen, -1 before
  bool fallen_back_ = false;
};

}  // namespace tolvane::qt
