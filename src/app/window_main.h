// The window mode: the main window, its notification-area icon and the monitoring behind them.
#pragma once

namespace tolvane::app {

// Runs the window program until one of its ways out ends it; returns the exit status.
int RunWindow(int argc, char** argv);

}  // namespace tolvane::app
