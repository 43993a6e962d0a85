// The autostart entry that has the desktop session start tolvane at login.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"
#include "platform/linux/file_places.h"

namespace tolvane::platform::linux_os {

// The entry's path: autostart/tolvane.desktop in the user's configuration folder; empty when no
// such folder is known.
std::string AutostartEntryPath(const PlaceFacts& facts);

// The text of a desktop entry that starts the program at program_path (an absolute path) with no
// arguments. Nothing when the path cannot stand in an entry's command: not absolute, or holding
// a control character.
std::optional<std::string> AutostartEntryText(std::string_view program_path);

// The command value of a desktop entry's Exec key that runs program_path as it is: quoted when it
// holds a character the command line reserves, then escaped as an entry's text value.
std::string ExecValue(std::string_view program_path);

// What a change of the autostart entry came to: whether it changed anything (false when the
// entry already was as asked), or a failure whose message ends a sentence that begins with the
// entry ("cannot be written: ...").
using AutostartOutcome = Result<bool>;

// Writes the entry with text at path, creating its folders (mode 0700) when missing; the entry
// takes the place of an earlier one at once, through a temporary file renamed over it.
AutostartOutcome WriteAutostartEntry(const std::string& path, const std::string& text);

// Removes the entry at path; one that is missing already counts as removed.
AutostartOutcome RemoveAutostartEntry(const std::string& path);

}  // namespace tolvane::platform::linux_os
