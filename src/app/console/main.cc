// tolvane-console's entry point: the terminal mode alone, for machines without a desktop.
#include <cstdio>
#include <string_view>

#include "app/console/console_main.h"
#include "platform/console/standard_descriptors.h"

namespace {

constexpr char kUsage[] =
    "Usage: tolvane-console [--every-program]\n"
    "Tells which programs start and end on this computer, one line each on standard output.\n"
    "Ctrl+C, SIGTERM or SIGHUP ends it.\n"
    "\n"
    "  --every-program  also the programs that start and end between two looks\n"
    "                   (Every= 1 in Tolvane.ini does the same)\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no file may take a closed standard descriptor's number.
  tolvane::platform::console::OpenClosedStandardDescriptors();
  tolvane::app::RunOptions run;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(tolvane::app::FilesHelp().c_str(), stdout);
      std::fputs(tolvane::app::ExitStatusHelp().c_str(), stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("tolvane-console %s\n", TOLVANE_VERSION);
      return 0;
    }
    // Accepted so that a command line written for "tolvane --console" works here too.
    if (arg == "--console") continue;
    if (arg == "--every-program") {
      run.every_program = true;
      continue;
    }
    std::fprintf(stderr, "tolvane-console: unknown option '%s'\nTry 'tolvane-console --help'.\n",
                 argv[i]);
    return 2;
  }
  return tolvane::app::RunConsole(run);
}
