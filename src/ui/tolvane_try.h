// The module that adds and removes the program's notification-area icon and keeps its record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/tray.h"
#include "ui/notify_icon_data.h"

namespace tolvane::ui {

class Tolvane_Try {
 public:
  explicit Tolvane_Try(platform::NotifyArea& area) : area_(area) {}

  // Adds the icon for the window hwnd with the picture icon and the tip (UTF-8). Returns false,
  // without asking the notification area, when there is no icon picture or the tip is no valid
  // UTF-8; the area's own answer is not looked at.
  bool Tray_Add(uint32_t hwnd, std::optional<uint32_t> icon, std::string_view tip);

  // Removes the icon of the window hwnd; the record's other fields stay as Tray_Add left them.
  void Tray_Delete(uint32_t hwnd);

  const NOTIFYICONDATAA& Record() const { return record_; }

 private:
  platform::NotifyArea& area_;
  NOTIFYICONDATAA record_;
};

}  // namespace tolvane::ui
