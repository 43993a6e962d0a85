// TrayWait: the start's wait for a tray and the preference of StatusNotifierItem over XEmbed.
#include "platform/qt/tray_hosts/tray_wait.h"

namespace tolvane::qt {

TrayChoice TrayWait::FirstLook(int64_t now_ms, TrayOffer offer) {
  start_ms_ = now_ms;
  xembed_since_ms_ = -1;
  fallen_back_ = false;
  if (offer.status_notifier) return TrayChoice::StatusNotifier;
  if (offer.xembed) return TrayChoice::XEmbed;
  return TrayChoice::Wait;
}

TrayChoice TrayWait::Look(int64_t now_ms, TrayOffer offer) {
  if (offer.status_notifier) return TrayChoice::StatusNotifier;
  if (offer.xembed) {
    if (xembed_since_ms_ < 0) xembed_since_ms_ = now_ms;
    // A tray that is up is not given up for the fallback window.
    return now_ms - xembed_since_ms_ >= kGraceMs ? TrayChoice::XEmbed : TrayChoice::Wait;
  }
  xembed_since_ms_ = -1;
  if (!fallen_back_ && now_ms - start_ms_ >= kWaitMs) {
    fallen_back_ = true;
    return TrayChoice::Fallback;
  }
  return TrayChoice::Wait;
}

}  // namespace tolvane::qt
