// tolvane's entry point: picks the window or the terminal mode from the command line.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/autostart_main.h"
#include "app/console/console_main.h"
#include "app/display_probe.h"
#include "app/window_main.h"
#include "platform/console/standard_descriptors.h"

namespace {

constexpr char kUsage[] =
    "Usage: tolvane [--console] [--every-program]\n"
    "       tolvane --autostart on|off\n"
    "Tells which programs start and end on this computer.\n"
    "\n"
    "  --console   watch in this terminal: print each start and end as a line\n"
    "  --autostart on|off  start tolvane at login, or no longer (the desktop's\n"
    "                      autostart entry), then exit\n"
    "  --every-program  also the programs that start and end between two looks\n"
    "                   (Every= 1 in Tolvane.ini does the same)\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The window mode also takes Qt's standard options, such as -display and -session.\n";

enum class Mode { kWindow, kConsole, kAutostartOn, kAutostartOff, kHelp, kVersion, kError };

// Qt's standard options, which the window mode leaves to QApplication: the session manager
// restarts the program with "-session ID", and a user may name the display or the platform.
constexpr std::string_view kQtOptionsWithValue[] = {
    "-session",       "-name",   "-display",         "-platform",    "-platformpluginpath",
    "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle",
    "-geometry",      "-title",  "-style",           "-stylesheet",  "-screen",
};
constexpr std::string_view kQtFlags[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};

template <std::size_t N>
bool OneOf(std::string_view arg, const std::string_view (&names)[N]) {
  for (const std::string_view name : names) {
    if (arg == name) return true;
  }
  return false;
}

// The mode that the arguments ask for; Qt's own options, with their values, are let through.
// Reports a mistake on stderr and answers kError. What the options say about the display goes
// into display.
Mode ParseArguments(int argc, char** argv, tolvane::app::DisplayOptions& display,
                    tolvane::app::RunOptions& run) {
  Mode mode = Mode::kWindow;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (OneOf(arg, kQtOptionsWithValue)) {
      if (++i == argc) {
        std::fprintf(stderr, "tolvane: option '%s' needs a value\nTry 'tolvane --help'.\n",
                     argv[i - 1]);
        return Mode::kError;
      }
      if (arg == "-display") display.display = argv[i];
      if (arg == "-platform") display.platform_named = true;
    } else if (OneOf(arg, kQtFlags)) {
      continue;
    } else if (arg == "--console") {
      mode = Mode::kConsole;
    } else if (arg == "--autostart" || arg.starts_with("--autostart=")) {
      std::string_view value;
      if (arg != "--autostart") {
        value = arg.substr(arg.find('=') + 1);
      } else if (++i < argc) {
        value = argv[i];
      }
      if (value != "on" && value != "off") {
        std::fputs("tolvane: --autostart takes 'on' or 'off'\nTry 'tolvane --help'.\n", stderr);
        return Mode::kError;
      }
      mode = value == "on" ? Mode::kAutostartOn : Mode::kAutostartOff;
    } else if (arg == "--every-program") {
      run.every_program = true;
    } else if (arg == "--help" || arg == "-h") {
      return Mode::kHelp;
    } else if (arg == "--version") {
      return Mode::kVersion;
    } else {
      std::fprintf(stderr, "tolvane: unknown option '%s'\nTry 'tolvane --help'.\n", argv[i]);
      return Mode::kError;
    }
  }
  return mode;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: the display's socket or a file must not take a closed standard
  // descriptor's number.
  tolvane::platform::console::OpenClosedStandardDescriptors();
  tolvane::app::DisplayOptions display;
  tolvane::app::RunOptions run;
  const Mode mode = ParseArguments(argc, argv, display, run);
  switch (mode) {
    case Mode::kHelp:
      std::fputs(kUsage, stdout);
      std::fputs(tolvane::app::FilesHelp().c_str(), stdout);
      std::fputs(tolvane::app::ExitStatusHelp().c_str(), stdout);
      return 0;
    case Mode::kVersion:
      std::printf("tolvane %s\n", TOLVANE_VERSION);
      return 0;
    case Mode::kError:
      return 2;
    case Mode::kAutostartOn:
    case Mode::kAutostartOff:
      return tolvane::app::RunAutostart(mode == Mode::kAutostartOn);
    case Mode::kWindow:
      // Qt aborts the process when it cannot open its display; the terminal mode serves instead.
      if (const std::string problem = tolvane::app::DisplayProblem(display); !problem.empty()) {
        tolvane::app::KeepLostReadersFromEnding();
        std::fprintf(stderr, "tolvane: %s; watching in the terminal\n", problem.c_str());
        return tolvane::app::RunConsole(run);
      }
      return tolvane::app::RunWindow(argc, argv, run.every_program);
    case Mode::kConsole:
      return tolvane::app::RunConsole(run);
  }
  return 0;
}
