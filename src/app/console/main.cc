// tolvane-console's entry point: the terminal mode alone, for machines without a desktop.
#include <string_view>

#include "app/command_line.h"
#include "app/console/console_main.h"
#include "platform/console/standard_descriptors.h"

namespace {

constexpr char kUsage[] =
    "Usage: tolvane-console [--every-program]\n"
    "Tells which programs start and end on this computer, one line each on standard output.\n"
    "Ctrl+C, SIGTERM or SIGHUP ends it.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no file may take a closed standard descriptor's number.
  tolvane::platform::console::OpenClosedStandardDescriptors();
  using namespace tolvane::app;
  RunOptions run;
  const CommandLine line{
      .program = "tolvane-console",
      .usage = kUsage,
      .options = {EveryProgramOption(run.every_program),
                  // Accepted so that a command line written for "tolvane --console" works here.
                  {.name = "--console", .take = [](std::string_view) { return true; }}},
  };
  if (const auto answered = ReadArguments(line, argc, argv, TOLVANE_VERSION, HelpAfterOptions)) {
    return *answered;
  }
  return RunConsole(run);
}
