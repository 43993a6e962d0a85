// The icon record's tip field, and the record as the notification area is asked for it.
#include "ui/notify_icon_data.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ui/text.h"

namespace tolvane::ui {

bool SetTip(NOTIFYICONDATAA& record, std::string_view tip) {
  std::optional<std::u32string> chars = DecodeUtf8(tip);
  if (!chars) return false;
  chars->push_back(U'\0');
  record.szTip.fill(U' ');
  std::copy_n(chars->begin(), std::min(chars->size(), kTipChars), record.szTip.begin());
  return true;
}

platform::NotifyIcon AreaIconOf(const NOTIFYICONDATAA& record) {
  platform::NotifyIcon icon;
  icon.window = record.hWnd;
  icon.id = record.uID;
  icon.flags = record.uFlags;
  icon.callback_message = record.uCallbackMessage;
  icon.icon = record.hIcon;
  icon.tip = record.szTip;
  return icon;
}

}  // namespace tolvane::ui
