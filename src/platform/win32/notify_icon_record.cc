// The icon record laid out field by field, the tip in the narrow code page.
#include "platform/win32/notify_icon_record.h"

#include <algorithm>
#include <cstddef>

namespace tolvane::platform::win32 {

namespace {

// Lays a tray icon out in a fixed 88-byte record and reads its numbers back. PutU32 and
// RecordField mirror each other, lowest byte first whatever the machine's own order, and both need
// offset + 4 to stay within the record.
void PutU32(NotifyIconBytes& bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

NotifyIconBytes LayoutNotifyIconData(const NotifyIcon& icon, NarrowEncoder encode) {
  NotifyIconBytes bytes{};
  PutU32(bytes, 0, static_cast<uint32_t>(bytes.size()));
  PutU32(bytes, 4, icon.window);
  PutU32(bytes, 8, icon.id);
  PutU32(bytes, 12, icon.flags);
  PutU32(bytes, 16, icon.callback_message);
  PutU32(bytes, 20, icon.icon);
  std::fill(bytes.begin() + kTipOffset, bytes.end(), static_cast<uint8_t>(' '));
  size_t at = kTipOffset;
  for (char32_t c : icon.tip) {
    const std::string narrow = encode(c);
    // A character that does not fit ends the tip: two bytes at 87 would reach 89, past 88, so byte
    // 87 stays blank.
    if (at + narrow.size() > bytes.size()) break;
    std::copy(narrow.begin(), narrow.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
    at += narrow.size();
  }
  return bytes;
}

uint32_t RecordField(const NotifyIconBytes& bytes, size_t offset) {
  uint32_t value = 0;
  // Widened before the shift, as a byte from 0x80 up moved by 24 would not fit a signed int.
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

}  // namespace tolvane::platform::win32
