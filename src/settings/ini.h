// One value of a profile file read or written through the platform's profile functions.
#pragma once

#include <string>

#include "platform/profile.h"

namespace tolvane::settings {

// The value of key in section of the profile file at file (a full path), at most 255 bytes.
// Empty when the file, the section or the key is missing, when the value is empty, or when the
// profile reader fails. Never passes a failure on.
std::string Ini_Read(platform::Profile& profile, const std::string& section, const std::string& key,
                     const std::string& file);

// Writes value as the value of key in section of the profile file at file (a full path). The
// section and key names are cut to their first 128 characters; value and file pass whole. Returns
// success when the file holds the value afterwards, else why not; the caller decides whether to
// tell anyone.
Status Ini_Write(platform::Profile& profile, const std::string& section, const std::string& key,
                 const std::string& value, const std::string& file);

}  // namespace tolvane::settings
