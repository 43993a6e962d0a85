// The icon record's tip field and its conversion to and from the 88-byte layout.
#include "ui/notify_icon_data.h"

#include <algorithm>
#include <optional>

#include "ui/text.h"

namespace tolvane::ui {

namespace {

constexpr size_t kTipOffset = 24;

void PutU32(platform::NotifyIconBytes& bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const platform::NotifyIconBytes& bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

}  // namespace

bool SetTip(NOTIFYICONDATAA& record, std::string_view tip) {
  std::optional<std::u32string> chars = DecodeUtf8(tip);
  if (!chars) return false;
  chars->push_back(U'\0');
  record.szTip.fill(U' ');
  std::copy_n(chars->begin(), std::min(chars->size(), kTipChars), record.szTip.begin());
  return true;
}

platform::NotifyIconBytes LayoutNotifyIconData(const NOTIFYICONDATAA& record,
                                               NarrowEncoder encode) {
  platform::NotifyIconBytes bytes{};
  PutU32(bytes, 0, record.cbSize);
  PutU32(bytes, 4, record.hWnd);
  PutU32(bytes, 8, record.uID);
  PutU32(bytes, 12, record.uFlags);
  PutU32(bytes, 16, record.uCallbackMessage);
  PutU32(bytes, 20, record.hIcon);
  std::fill(bytes.begin() + kTipOffset, bytes.end(), static_cast<uint8_t>(' '));
  size_t at = kTipOffset;
  for (char32_t c : record.szTip) {
    const std::string narrow = encode(c);
    if (at + narrow.size() > bytes.size()) break;
    std::copy(narrow.begin(), narrow.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
    at += narrow.size();
  }
  return bytes;
}

NotifyIconFields ReadNotifyIconBytes(const platform::NotifyIconBytes& bytes) {
  NotifyIconFields fields;
  fields.cbSize = GetU32(bytes, 0);
  fields.hWnd = GetU32(bytes, 4);
  fields.uID = GetU32(bytes, 8);
  fields.uFlags = GetU32(bytes, 12);
  fields.uCallbackMessage = GetU32(bytes, 16);
  fields.hIcon = GetU32(bytes, 20);
  const auto tip_begin = bytes.begin() + kTipOffset;
  const auto tip_end = std::find(tip_begin, bytes.end(), uint8_t{0});
  fields.tip.assign(tip_begin, tip_end);
  return fields;
}

}  // namespace tolvane::ui
