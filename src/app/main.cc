// tolvane's entry point: picks the window or the terminal mode from the command line.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/autostart_main.h"
#include "app/command_line.h"
#include "app/console/console_main.h"
#include "app/report/report_main.h"
#include "app/window/display_probe.h"
#include "app/window/window_main.h"
#include "platform/console/standard_descriptors.h"

namespace {

using namespace tolvane::app;

constexpr char kUsage[] =
    "Usage: tolvane [--console] [--every-program]\n"
    "       tolvane --autostart on|off\n"
    "       tolvane --report [OPTIONS] [FILE... | -]\n"
    "Tells which programs start and end on this computer.\n"
    "\n";
constexpr char kAfter[] =
    "\n"
    "The window mode also takes Qt's standard options, such as -display and -session.\n";

enum class Mode { kWindow, kConsole, kAutostartOn, kAutostartOff };

// Qt's standard options, which the window mode leaves to QApplication: the session manager
// restarts the program with "-session ID", and a user may name the display or the platform.
constexpr std::string_view kQtOptionsWithValue[] = {
    "-session",       "-name",   "-display",         "-platform",    "-platformpluginpath",
    "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle",
    "-geometry",      "-title",  "-style",           "-stylesheet",  "-screen",
};
constexpr std::string_view kQtFlags[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};

// Lets Qt's own options through, with their values; what they say about the display goes into
// display.
void AddQtOptions(CommandLine& line, DisplayOptions& display) {
  for (const std::string_view name : kQtOptionsWithValue) {
    line.options.push_back(
        {.name = name, .takes_value = true, .take = [&display, name](auto value) {
           // The value is a whole argument of argv, which owns it.
           if (name == "-display") display.display = value.data();
           if (name == "-platform") display.platform_named = true;
           return true;
         }});
  }
  for (const std::string_view name : kQtFlags) {
    line.options.push_back({.name = name, .take = [](std::string_view) { return true; }});
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: the display's socket or a file must not take a closed standard
  // descriptor's number.
  const auto closed = tolvane::platform::console::OpenClosedStandardDescriptors();
  DisplayOptions display;
  RunOptions run;
  Mode mode = Mode::kWindow;
  bool report = false;
  CommandLine line{
      .program = "tolvane",
      .usage = kUsage,
      .options =
          {
              {.name = "--console",
               .help = "watch in this terminal: print each start and end as a line",
               .take =
                   [&mode](std::string_view) {
                     mode = Mode::kConsole;
                     return true;
                   }},
              {.name = "--autostart",
               .takes_value = true,
               .value_name = "on|off",
               .help = "start tolvane at login, or no longer (the desktop's\n"
                       "autostart entry), then exit",
               .refusal = "--autostart takes 'on' or 'off'",
               .take =
                   [&mode](std::string_view value) {
                     if (value != "on" && value != "off") return false;
                     mode = value == "on" ? Mode::kAutostartOn : Mode::kAutostartOff;
                     return true;
                   }},
              EveryProgramOption(run.every_program),
              ReportOption(report,
                           "tell what ran and for how long, from the log or the FILEs\n"
                           "after it; its options: 'tolvane --report --help'"),
          },
      .after = kAfter,
  };
  AddQtOptions(line, display);
  if (const auto answered =
          ReadArguments(line, argc, argv, TOLVANE_VERSION, ReportRuleAndHelpEnd)) {
    return *answered;
  }
  if (report) return RunReport("tolvane", argc, argv, closed);
  switch (mode) {
    case Mode::kAutostartOn:
    case Mode::kAutostartOff:
      return RunAutostart(mode == Mode::kAutostartOn);
    case Mode::kWindow:
      // Qt aborts the process when it cannot open its display; the terminal mode serves instead.
      if (const std::string problem = DisplayProblem(display); !problem.empty()) {
        KeepLostReadersFromEnding();
        std::fprintf(stderr, "tolvane: %s; watching in the terminal\n", problem.c_str());
        return RunConsole(run);
      }
      return RunWindow(argc, argv, run.every_program);
    case Mode::kConsole:
      return RunConsole(run);
  }
  return 0;
}
