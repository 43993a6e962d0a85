// The Every key of the settings file: whether every program is reported, also between two looks.
#pragma once

#include <string>

#include "platform/check_boxes.h"
#include "platform/profile.h"

namespace tolvane::settings {

// The key's state, read as the four options' states are (a value that is no number, or not 0,
// 1 or 2, reads as 0; a missing key or an empty value as 0, off), and whether the file held it.
struct EverySetting {
  platform::Check_State state = platform::kUnchecked;
  bool in_file = false;
  bool On() const { return state == platform::kChecked; }
};

// Reads "Every" of [Section] in the settings file at path. Never fails: a missing or unreadable
// file gives the default.
EverySetting LoadEvery(platform::Profile& profile, const std::string& path);

// Writes the key's state back, only when the file held the key at start and still holds it, so
// that the file of a user who never asked for it keeps its four keys. Returns false when that
// write failed.
bool SaveEvery(platform::Profile& profile, const EverySetting& every, const std::string& path);

}  // namespace tolvane::settings
