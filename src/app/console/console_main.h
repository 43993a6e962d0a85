// The terminal mode: the monitoring at every tick with its lines on standard output.
#pragma once

#include <string>

#include "platform/runtime.h"

namespace tolvane::app {

// What the command line asks of the monitoring.
struct RunOptions {
  // --every-program: also the programs that start and end between two looks.
  bool every_program = false;
};

// Blocks SIGPIPE for the terminal mode, before its first write to standard output or error: a
// reader that has gone away must not end it, and a write to one just fails (EPIPE). Once the
// timer takes the ending signals, SIGPIPE is ignored as well, which drops one that came.
void KeepLostReadersFromEnding();

// Runs until SIGINT, SIGTERM or SIGHUP (one that was ignored at start stays ignored); returns
// the program's exit status, startup::kAlreadyRunning at once when another copy uses the same
// files.
int RunConsole(const RunOptions& run = {});

// Tells on diagnostics that memory ran out and the program ends (what: the failure's own word),
// without saving the options unless saving_options, in a fixed line when telling it takes
// memory too.
void TellOutOfMemory(platform::Diagnostics& diagnostics, const char* what,
                     bool saving_options = true) noexcept;

// The lines of --help after the options: where this copy keeps the settings file and the log
// file, and the exit statuses.
std::string HelpAfterOptions();

}  // namespace tolvane::app
