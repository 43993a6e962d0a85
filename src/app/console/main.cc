// tolvane-console's entry point: the terminal mode alone, for machines without a desktop.
#include <string_view>

#include "app/command_line.h"
#include "app/console/console_main.h"
#include "app/report/report_main.h"
#include "platform/console/standard_descriptors.h"

namespace {

constexpr char kUsage[] =
    "Usage: tolvane-console [--every-program]\n"
    "       tolvane-console --report [OPTIONS] [FILE... | -]\n"
    "Tells which programs start and end on this computer, one line each on standard output.\n"
    "Ctrl+C, SIGTERM or SIGHUP ends it.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no file may take a closed standard descriptor's number.
  const auto closed = tolvane::platform::console::OpenClosedStandardDescriptors();
  using namespace tolvane::app;
  RunOptions run;
  bool report = false;
  const CommandLine line{
      .program = "tolvane-console",
      .usage = kUsage,
      .options = {EveryProgramOption(run.every_program),
                  // Accepted so that a command line written for "tolvane --console" works here.
                  {.name = "--console", .take = [](std::string_view) { return true; }},
                  ReportOption(report,
                               "tell what ran and for how long, from the log or the FILEs\n"
                               "after it; its options: 'tolvane-console --report --help'")},
  };
  if (const auto answered =
          ReadArguments(line, argc, argv, TOLVANE_VERSION, ReportRuleAndHelpEnd)) {
    return *answered;
  }
  if (report) return RunReport("tolvane-console", argc, argv, closed);
  return RunConsole(run);
}
