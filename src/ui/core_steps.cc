// The settings steps of the window's sequences, addressed to "Tolvane.ini" in the program folder.
#include "ui/core_steps.h"

#include "settings/settings.h"

namespace tolvane::ui {

void CoreSteps::Load_Setting() {
  settings::Load_Setting(profile_, boxes_, settings::SettingsPath(folder_));
}

void CoreSteps::Save_Setting() {
  settings::Save_Setting(profile_, boxes_, settings::SettingsPath(folder_), diagnostics_);
}

}  // namespace tolvane::ui
