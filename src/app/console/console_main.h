// The terminal mode: the monitoring every 500 ms with its lines on standard output.
#pragma once

#include <string>

namespace tolvane::app {

// What the command line asks of the monitoring.
struct Run_Options {
  // --every-program: also the programs that start and end between two looks.
  bool every_program = false;
};

// Runs until SIGINT, SIGTERM or SIGHUP (one that was ignored at start stays ignored); returns
// the program's exit status, startup::kAlreadyRunning at once when another copy uses the same
// files.
int RunConsole(const Run_Options& run = {});

// Makes a write past the file size limit fail (EFBIG, as on a full disk) instead of ending the
// program with half a record in the log and the options unsaved.
void Ignore_File_Size_Signal();

// The lines of --help that name the settings file and the log file where this copy keeps them.
std::string Files_Help();

// The lines of --help that list the exit statuses.
std::string Exit_Status_Help();

}  // namespace tolvane::app
