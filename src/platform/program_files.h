// The program's own files, by the names under which every part finds them in the program folder.
#pragma once

#include <string_view>

namespace tolvane::platform {

// The four options and the Every key.
inline constexpr std::string_view kSettingsFileName = "Tolvane.ini";
// The log of the programs that started and ended, one CSV record each.
inline constexpr std::string_view kLogFileName = "Tolvane.csv";

}  // namespace tolvane::platform
