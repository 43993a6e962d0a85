// The notification area that shows the program's icon, and the popup menu that the icon opens.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/status.h"

namespace tolvane::platform {

// The requests that the program makes of the notification area.
enum class NotifyCommand : uint32_t {
  NIM_ADD = 0,     // add the icon that the record describes
  NIM_DELETE = 2,  // remove the icon that the record's window handle and icon id name
};

inline constexpr size_t kNotifyTipChars = 64;

// The icon as the program asks for it: whose it is, its picture and tip, and the message that
// brings its mouse activity back to the window.
struct NotifyIcon {
  uint32_t window = 0;            // the window that owns the icon and gets its messages
  uint32_t id = 0;                // the icon's number among that window's icons
  uint32_t flags = 0;             // which of the message, picture and tip are given
  uint32_t callback_message = 0;  // the message whose lParam tells the mouse message
  uint32_t icon = 0;              // the handle of the icon picture
  // The tip: its text, one NUL, blanks to the end; a text of 64 characters or more has no NUL.
  std::array<char32_t, kNotifyTipChars> tip{};

  // The tip's text: its characters up to the first NUL, all 64 without one.
  std::u32string_view TipText() const {
    const auto end = std::find(tip.begin(), tip.end(), U'\0');
    return {tip.data(), static_cast<size_t>(end - tip.begin())};
  }
};

class NotifyArea {
 public:
  virtual ~NotifyArea() = default;
  // Carries out command for icon. After NIM_ADD the icon's mouse messages reach the window.
  // Returns whether the notification area took the request (with the OS's error number where it
  // gives one); callers do not look.
  virtual Status Shell_NotifyIcon(NotifyCommand command, const NotifyIcon& icon) = 0;
};

class PopupMenu {
 public:
  virtual ~PopupMenu() = default;
  // Shows the window's menu "表示" / "終了" at the mouse pointer and returns when it has closed;
  // a chosen item's handler has run by then.
  virtual void Popup() = 0;
};

}  // namespace tolvane::platform
