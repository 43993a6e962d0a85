// The terminal mode: the monitoring every 500 ms with its lines on standard output.
#pragma once

#include <string>

namespace tolvane::app {

// Runs until SIGINT, SIGTERM or SIGHUP; returns the program's exit status.
int RunConsole();

// The lines of --help that name the settings file and the log file where this copy keeps them.
std::string Files_Help();

}  // namespace tolvane::app
