// The notification area (Shell_NotifyIconA) and the window's popup menu (TrackPopupMenu).
#pragma once

#include "platform/tray.h"
#include "platform/win32/tolvane_s.h"
#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {

// The 88-byte record as this system's NOTIFYICONDATAA in its first form (NOTIFYICONDATAA_V1_SIZE
// bytes, handles pointer-sized in 64-bit programs), the tip's 64 bytes as they are.
NOTIFYICONDATAA Notify_Icon_Data(const Notify_Icon_Bytes& record);

// Hands the 88-byte record to Shell_NotifyIconA as Notify_Icon_Data.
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
