// The terminal mode: the monitoring every 500 ms with its lines on standard output.
#pragma once

namespace tolvane::app {

// Runs until SIGINT, SIGTERM or SIGHUP; returns the program's exit status.
int RunConsole();

}  // namespace tolvane::app
