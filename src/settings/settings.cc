// Load_Setting and Save_Setting: the four check boxes from and to the settings file.
#include "settings/settings.h"

#include <array>

#include "base/skip_on_error.h"
#include "platform/program_files.h"
#include "settings/ini.h"
#include "settings/state_text.h"

namespace tolvane::settings {
namespace {

using platform::Check_State;
using platform::Option;

// One key of the settings file, in the order the file is read and written.
struct SettingKey {
  Option option;
  const char* name;
  Check_State default_state;  // for a missing key or an empty value
};

constexpr std::array<SettingKey, 4> kKeys = {{
    {Option::kStart, "Start", platform::kChecked},
    {Option::kStop, "Stop", platform::kChecked},
    {Option::kBeep, "Beep", platform::kUnchecked},
    {Option::kLog, "Log", platform::kChecked},
}};

void LoadKey(platform::Profile& profile, platform::CheckBoxes& boxes, const std::string& path,
             const SettingKey& key) {
  const std::string text = Ini_Read(profile, kSection, key.name, path);
  if (text.empty()) {
    boxes.SetState(key.option, key.default_state);
    return;
  }
  // A text that is no number, or a state the box refuses, leaves the box as it was.
  if (const auto number = FloorOfNumber(text)) boxes.SetState(key.option, *number);
}

}  // namespace

std::string SettingsPath(platform::ProgramFolder& folder) {
  return folder.FilePath(platform::kSettingsFileName);
}

void Load_Setting(platform::Profile& profile, platform::CheckBoxes& boxes,
                  const std::string& path) {
  for (const SettingKey& key : kKeys) {
    RunStep([&] { LoadKey(profile, boxes, path, key); });
  }
}

bool Save_Setting(platform::Profile& profile, const platform::CheckBoxes& boxes,
                  const std::string& path, platform::Diagnostics* diagnostics) {
  bool saved = true;
  for (const SettingKey& key : kKeys) {
    const bool written = RunStep([&] {
      return Ini_Write(profile, kSection, key.name, StateText(boxes.State(key.option)), path);
    });
    saved = saved && written;
  }
  if (!saved && diagnostics) {
    diagnostics->Warn("the options could not be saved to " +
                      (path.empty() ? std::string("any file") : path));
  }
  return saved;
}

}  // namespace tolvane::settings
