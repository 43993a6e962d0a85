// The notification area that shows the program's icon, and the popup menu that the icon opens.
#pragma once

#include <array>
#include <cstdint>

namespace tolvane::platform {

// The 88-byte icon record as the notification area takes it (little-endian integers).
using NotifyIconBytes = std::array<uint8_t, 88>;

// The requests that the program makes of the notification area.
enum class NotifyCommand : uint32_t {
  NIM_ADD = 0,     // add the icon that the record describes
  NIM_DELETE = 2,  // remove the icon that the record's window handle and icon id name
};

class NotifyArea {
 public:
  virtual ~NotifyArea() = default;
  // Carries out command with record. After NIM_ADD the icon's mouse messages reach the main
  // window. Returns whether the notification area took the request; callers do not look.
  virtual bool Shell_NotifyIcon(NotifyCommand command, const NotifyIconBytes& record) = 0;
};

class PopupMenu {
 public:
  virtual ~PopupMenu() = default;
  // Shows the window's menu "表示" / "終了" at the mouse pointer and returns when it has closed;
  // a chosen item's handler has run by then.
  virtual void Popup() = 0;
};

}  // namespace tolvane::platform
