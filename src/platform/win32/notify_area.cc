// Shell_NotifyIconA with the record's fields and tip bytes; TrackPopupMenu returning the choice.
#include "platform/win32/notify_area.h"

#include <cstddef>
#include <cstring>

#include "platform/win32/handles.h"
#include "ui/notify_icon_data.h"

namespace tolvane::platform::win32 {

namespace {

constexpr size_t kTipOffset = 24;

}  // namespace

NOTIFYICONDATAA NotifyIconData(const NotifyIconBytes& record) {
  const ui::NotifyIconFields fields = ui::ReadNotifyIconBytes(record);
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = HandleFrom<HWND>(fields.hWnd);
  data.uID = fields.uID;
  data.uFlags = fields.uFlags;
  data.uCallbackMessage = fields.uCallbackMessage;
  data.hIcon = HandleFrom<HICON>(fields.hIcon);
  // The tip's 64 bytes as they are; the field behind them keeps a NUL after a tip without one.
  static_assert(sizeof(data.szTip) > ui::kTipChars);
  std::memcpy(data.szTip, record.data() + kTipOffset, ui::kTipChars);
  return data;
}

bool Win32NotifyArea::Shell_NotifyIcon(NotifyCommand command, const NotifyIconBytes& record) {
  NOTIFYICONDATAA data = NotifyIconData(record);
  // The commands carry the numbers of Shell_NotifyIconA's own messages.
  return Shell_NotifyIconA(static_cast<DWORD>(command), &data) != FALSE;
}

void Win32PopupMenu::Popup() {
  HWND form = form_.Form();
  if (form == nullptr) return;
  POINT at{};
  GetCursorPos(&at);
  // The menu closes on a click elsewhere only when its window is in the foreground.
  SetForegroundWindow(form);
  const int chosen = static_cast<int>(
      TrackPopupMenu(form_.mnupop(), TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, form, nullptr));
  PostMessageW(form, WM_NULL, 0, 0);
  if (chosen != 0) form_.MenuCommand(chosen);
}

}  // namespace tolvane::platform::win32
