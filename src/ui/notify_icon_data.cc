// The icon record's tip field and its conversion to and from the 88-byte layout.
#include "ui/notify_icon_data.h"

#include <algorithm>
#include <optional>

#include "ui/text.h"

namespace tolvane::ui {

namespace {

constexpr size_t kTipOffset = 24;

void Put_U32(platform::Notify_Icon_Bytes& bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get_U32(const platform::Notify_Icon_Bytes& bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

}  // namespace

bool Set_Tip(NOTIFYICONDATAA& record, std::string_view tip) {
  std::optional<std::u32string> chars = Decode_Utf8(tip);
  if (!chars) return false;
  chars->push_back(U'\0');
  record.szTip.fill(U' ');
  std::copy_n(chars->begin(), std::min(chars->size(), kTipChars), record.szTip.begin());
  return true;
}

platform::Notify_Icon_Bytes Layout_Notify_Icon_Data(const NOTIFYICONDATAA& record,
                                                    Narrow_Encoder encode) {
  platform::Notify_Icon_Bytes bytes{};
  Put_U32(bytes, 0, record.cbSize);
  Put_U32(bytes, 4, record.hWnd);
  Put_U32(bytes, 8, record.uID);
  Put_U32(bytes, 12, record.uFlags);
  Put_U32(bytes, 16, record.uCallbackMessage);
  Put_U32(bytes, 20, record.hIcon);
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

Notify_Icon_Fields Read_Notify_Icon_Bytes(const platform::Notify_Icon_Bytes& bytes) {
  Notify_Icon_Fields fields;
  fields.cbSize = Get_U32(bytes, 0);
  fields.hWnd = Get_U32(bytes, 4);
  fields.uID = Get_U32(bytes, 8);
  fields.uFlags = Get_U32(bytes, 12);
  fields.uCallbackMessage = Get_U32(bytes, 16);
  fields.hIcon = Get_U32(bytes, 20);
  const auto tip_begin = bytes.begin() + kTipOffset;
  const auto tip_end = std::find(tip_begin, bytes.end(), uint8_t{0});
  fields.tip.assign(tip_begin, tip_end);
  return fields;
}

}  // namespace tolvane::ui
