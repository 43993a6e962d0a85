// The terminal mode: the monitoring every 500 ms with its lines on standard output.
#pragma once

#include <string>

namespace tolvane::app {

// What the command line asks of the monitoring.
struct Run_Options {
  // --every-program: also the programs that start and end between two looks.
  bool every_program = false;
};

// Runs until SIGINT, SIGTERM or SIGHUP; returns the program's exit status.
int RunConsole(const Run_Options& run = {});

// The lines of --help that name the settings file and the log file where this copy keeps them.
std::string Files_Help();

}  // namespace tolvane::app
