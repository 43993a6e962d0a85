// The window's sequences on the settings file in the program folder and on the monitoring.
#include "ui/settings_and_monitor_core.h"

#include "settings/settings.h"

namespace tolvane::ui {

void SettingsAndMonitorCore::Load_Setting() {
  settings::Load_Setting(profile_, boxes_, settings::SettingsPath(folder_));
}

void SettingsAndMonitorCore::Save_Setting() {
  settings::Save_Setting(profile_, boxes_, settings::SettingsPath(folder_), diagnostics_);
}

}  // namespace tolvane::ui
