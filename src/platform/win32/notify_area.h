// The notification area (Shell_NotifyIconA) and the window's popup menu (TrackPopupMenu).
#pragma once

#include "platform/tray.h"
#include "platform/win32/tolvane_s.h"

namespace tolvane::platform::win32 {

// Hands the 88-byte record to Shell_NotifyIconA in the first form of this system's
// NOTIFYICONDATAA, whose handles are pointer-sized in 64-bit programs.
class Win32_Notify_Area final : public Notify_Area {
 public:
  bool Shell_NotifyIcon(Notify_Command command, const Notify_Icon_Bytes& record) override;
};

// mnupop at the mouse pointer; the chosen item's handler runs before Popup returns.
class Win32_Popup_Menu final : public Popup_Menu {
 public:
  explicit Win32_Popup_Menu(Tolvane_S& form) : form_(form) {}
  void Popup() override;

 private:
  Tolvane_S& form_;
};

}  // namespace tolvane::platform::win32
