// --autostart on|off: whether the desktop session starts tolvane at login.
#pragma once

namespace tolvane::app {

// Writes (on) or removes (off) the user's autostart entry for this program and says what came
// of it; returns the exit status: 0 done, 1 failed.
int RunAutostart(bool on);

}  // namespace tolvane::app
