// Tray_Wait: the start's wait for a tray and the preference of StatusNotifierItem over XEmbed.
#include "platform/qt/tray_hosts/tray_wait.h"

namespace tolvane::qt {

Tray_Choice Tray_Wait::First_Look(int64_t now_ms, Tray_Offer offer) {
  start_ms_ = now_ms;
  xembed_since_ms_ = -1;
  fallen_back_ = false;
  if (offer.status_notifier) return Tray_Choice::Status_Notifier;
  if (offer.xembed) return Tray_Choice::XEmbed;
  return Tray_Choice::Wait;
}

Tray_Choice Tray_Wait::Look(int64_t now_ms, Tray_Offer offer) {
  if (offer.status_notifier) return Tray_Choice::Status_Notifier;
  if (offer.xembed) {
    if (xembed_since_ms_ < 0) xembed_since_ms_ = now_ms;
    // A tray that is up is not given up for the fallback window.
    return now_ms - xembed_since_ms_ >= kGraceMs ? Tray_Choice::XEmbed : Tray_Choice::Wait;
  }
  xembed_since_ms_ = -1;
  if (!fallen_back_ && now_ms - start_ms_ >= kWaitMs) {
    fallen_back_ = true;
    return Tray_Choice::Fallback;
  }
  return Tray_Choice::Wait;
}

}  // namespace tolvane::qt
