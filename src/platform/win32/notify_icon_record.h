// The icon record in the 88-byte layout that Shell_NotifyIconA takes in its first form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/tray.h"

namespace tolvane::platform::win32 {

// The 88-byte record: six little-endian 32-bit fields (cbSize 88, then the window, the id, the
// flags, the callback message and the icon), then the tip field in the narrow code page.
using NotifyIconBytes = std::array<uint8_t, 88>;

// The bytes of one character in the system's narrow code page.
using NarrowEncoder = std::string (*)(char32_t c);

// icon in its 88-byte layout: the tip's 64 characters (NUL and blanks too) turned into the
// narrow code page, whole characters only, at most 64 bytes; bytes that no character fills are
// blanks.
NotifyIconBytes LayoutNotifyIconData(const NotifyIcon& icon, NarrowEncoder encode);

// The 32-bit field at offset of a laid-out record.
uint32_t RecordField(const NotifyIconBytes& bytes, size_t offset);

// Where the tip field begins.
inline constexpr size_t kTipOffset = 24;

}  // namespace tolvane::platform::win32
