// The window mode: the main window, its notification-area icon and the monitoring behind them.
#pragma once

namespace tolvane::app {

// Runs the window program until one of its ways out ends it; returns the exit status. When
// another copy uses the same files, asks it to show its window and returns
// startup::kAlreadyRunning at once.
// every_program: also the programs that start and end between two ticks (the settings file's
// Every key asks the same).
int RunWindow(int argc, char** argv, bool every_program = false);

}  // namespace tolvane::app
