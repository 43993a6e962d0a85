// The notification-area icon record and its 88-byte layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tray.h"

namespace tolvane::ui {

inline constexpr uint32_t kNotifyIconDataSize = 88;
inline constexpr uint32_t NIF_MESSAGE = 1;
inline constexpr uint32_t NIF_ICON = 2;
inline constexpr uint32_t NIF_TIP = 4;
// The message that carries the icon's notifications: the platform's left-button-down.
inline constexpr uint32_t WM_LBUTTONDOWN = 513;
inline constexpr size_t kTipChars = 64;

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

// The bytes of one character in the system's narrow code page.
using NarrowEncoder = std::string (*)(char32_t c);

// The record in its 88-byte layout: six little-endian 32-bit fields, then the tip field turned
// into the narrow code page, whole characters only, at most 64 bytes; bytes that no character
// fills are blanks.
platform::NotifyIconBytes LayoutNotifyIconData(const NOTIFYICONDATAA& record, NarrowEncoder encode);

// The fields of an 88-byte record as the notification area reads them back.
struct NotifyIconFields {
  uint32_t cbSize = 0;
  uint32_t hWnd = 0;
  uint32_t uID = 0;
  uint32_t uFlags = 0;
  uint32_t uCallbackMessage = 0;
  uint32_t hIcon = 0;
  std::string tip;  // the tip field's bytes up to its first NUL (all 64 when it has none)
};

NotifyIconFields ReadNotifyIconBytes(const platform::NotifyIconBytes& bytes);

}  // namespace tolvane::ui
