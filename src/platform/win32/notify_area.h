// The notification area (Shell_NotifyIconA) and the window's popup menu (TrackPopupMenu).
#pragma once

#include "platform/tray.h"
#include "platform/win32/notify_icon_record.h"
#include "platform/win32/tolvane_s.h"
#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {

// The 88-byte record as this system's NOTIFYICONDATAA in its first form (NOTIFYICONDATAA_V1_SIZE
// bytes, handles pointer-sized in 64-bit programs), the tip's 64 bytes as they are.
NOTIFYICONDATAA NotifyIconData(const NotifyIconBytes& record);

// Lays the icon out in 88 bytes, the tip in the ANSI code page, and hands the record to
// Shell_NotifyIconA as NotifyIconData.
class Win32NotifyArea final : public NotifyArea {
 public:
  Status Shell_NotifyIcon(NotifyCommand command, const NotifyIcon& icon) override;
};

// mnupop at the mouse pointer; the chosen item's handler runs before Popup returns.
class Win32PopupMenu final : public PopupMenu {
 public:
  explicit Win32PopupMenu(Tolvane_S& form) : form_(form) {}
  void Popup() override;

 private:
  Tolvane_S& form_;
};

}  // namespace tolvane::platform::win32
