// Tray_Add and Tray_Delete: fill the icon record and hand its fields to the notification area.
#include "ui/tolvane_try.h"

namespace tolvane::ui {

bool Tolvane_Try::Tray_Add(uint32_t hwnd, std::optional<uint32_t> icon, std::string_view tip) {
  record_.cbSize = kNotifyIconDataSize;
  record_.uID = 1;
  record_.hWnd = hwnd;
  record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record_.uCallbackMessage = WM_LBUTTONDOWN;
  if (!icon) return false;
  record_.hIcon = *icon;
  if (!SetTip(record_, tip)) return false;
  area_.Shell_NotifyIcon(platform::NotifyCommand::NIM_ADD, AreaIconOf(record_));
  return true;
}

void Tolvane_Try::Tray_Delete(uint32_t hwnd) {
  record_.cbSize = kNotifyIconDataSize;
  record_.hWnd = hwnd;
  record_.uID = 1;
  area_.Shell_NotifyIcon(platform::NotifyCommand::NIM_DELETE, AreaIconOf(record_));
}

}  // namespace tolvane::ui
