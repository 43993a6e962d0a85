// Shell_NotifyIconA with the record's fields and tip bytes; TrackPopupMenu returning the choice.
#include "platform/win32/notify_area.h"

#include <cstddef>
#include <cstring>
#include <tuple>

#include "platform/win32/code_page.h"
#include "platform/win32/handles.h"

namespace tolvane::platform::win32 {

NOTIFYICONDATAA NotifyIconData(const NotifyIconBytes& record) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = HandleFrom<HWND>(RecordField(record, 4));
  data.uID = RecordField(record, 8);
  data.uFlags = RecordField(record, 12);
  data.uCallbackMessage = RecordField(record, 16);
  data.hIcon = HandleFrom<HICON>(RecordField(record, 20));
  // The tip's 64 bytes as they are; the field behind them keeps a NUL after a tip without one.
  constexpr size_t kTipBytes = std::tuple_size_v<NotifyIconBytes> - kTipOffset;
  static_assert(sizeof(data.szTip) > kTipBytes);
  std::memcpy(data.szTip, record.data() + kTipOffset, kTipBytes);
  return data;
}

Status Win32NotifyArea::Shell_NotifyIcon(NotifyCommand command, const NotifyIcon& icon) {
  NOTIFYICONDATAA data = NotifyIconData(LayoutNotifyIconData(icon, &AnsiChar));
  // The commands carry the numbers of Shell_NotifyIconA's own messages.
  if (Shell_NotifyIconA(static_cast<DWORD>(command), &data) != FALSE) return Status::Ok();
  return Status::Error("the notification area refused the request",
                       static_cast<int>(GetLastError()));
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
