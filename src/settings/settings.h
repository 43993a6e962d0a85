// The four options' settings file: loaded into the check boxes at start, saved from them at exit.
#pragma once

#include <string>

#include "platform/check_boxes.h"
#include "platform/profile.h"
#include "platform/runtime.h"

namespace tolvane::settings {

// The settings file's one section, which holds every key of the program.
inline constexpr char kSection[] = "Section";

// The settings file's full path: "Tolvane.ini" in the program folder.
std::string SettingsPath(platform::ProgramFolder& folder);

// Sets the four check boxes from the settings file at path (defaults where a key is missing).
void Load_Setting(platform::Profile& profile, platform::CheckBoxes& boxes, const std::string& path);

// Writes the four check boxes' states to the settings file at path, every key tried even when an
// earlier one failed. Returns whether all four reached the file; when not, says so in one line
// to diagnostics, if given.
bool Save_Setting(platform::Profile& profile, const platform::CheckBoxes& boxes,
                  const std::string& path, platform::Diagnostics* diagnostics = nullptr);

}  // namespace tolvane::settings
