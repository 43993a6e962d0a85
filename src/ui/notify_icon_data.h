// The notification-area icon record as the program holds it, and its tip field.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/tray.h"

namespace tolvane::ui {

inline constexpr uint32_t kNotifyIconDataSize = 88;
inline constexpr uint32_t NIF_MESSAGE = 1;
inline constexpr uint32_t NIF_ICON = 2;
inline constexpr uint32_t NIF_TIP = 4;
// The message that carries the icon's notifications: the platform's left-button-down.
inline constexpr uint32_t WM_LBUTTONDOWN = 513;
inline constexpr size_t kTipChars = platform::kNotifyTipChars;

// The icon record as the program holds it; the tip as 64 characters.
struct NOTIFYICONDATAA {
  uint32_t cbSize = 0;
  uint32_t hWnd = 0;
  uint32_t uID = 0;
  uint32_t uFlags = 0;
  uint32_t uCallbackMessage = 0;
  uint32_t hIcon = 0;
  std::array<char32_t, kTipChars> szTip{};
};

// Lays tip (UTF-8) into the record's tip field: the text, one NUL, blanks to the end; a text of
// 64 characters or more is cut to 64 and has no NUL. Returns false, leaving the field as it was,
// when tip is no valid UTF-8.
bool SetTip(NOTIFYICONDATAA& record, std::string_view tip);

// What the notification area is asked for: the record's fields. The layout that a platform's
// notification area takes (88 bytes and a code page on Windows) is that platform's business.
platform::NotifyIcon AreaIconOf(const NOTIFYICONDATAA& record);

}  // namespace tolvane::ui
