// The window mode: the main window, its notification-area icon and the monitoring behind them.
#pragma once

namespace tolvane::app {

// Whether a window can be shown at all: a display is named by DISPLAY or WAYLAND_DISPLAY, or
// QT_QPA_PLATFORM picks a platform of its own.
bool DisplayAvailable();

// Runs the window program until one of its ways out ends it; returns the exit status.
int RunWindow(int argc, char** argv);

}  // namespace tolvane::app
