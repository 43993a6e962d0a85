// How often the monitoring looks: the window's Timer1 and the terminal mode's ticks alike.
#pragma once

#include <chrono>

namespace tolvane::monitor {

inline constexpr std::chrono::milliseconds kTickInterval{500};

}  // namespace tolvane::monitor
