// The settings steps of the window's sequences, addressed to "Tolvane.ini" in the program folder.
#include "ui/core_steps.h"

#include "settings/settings.h"

namespace tolvane::ui {

void Core_Steps::Load_Setting() {
  settings::Load_Setting(profile_, boxes_, settings::Settings_Path(folder_));
}

void Core_Steps::Save_Setting() {
  settings::Save_Setting(profile_, boxes_, settings::Settings_Path(folder_), diagnostics_);
}

}  // namespace tolvane::ui
