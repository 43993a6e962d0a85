// DisplayProblem: whether the window mode can reach a display before Qt is asked to open one.
#pragma once

#include <string>

namespace tolvane::app {

// What the command line says about the display: a -display option's name, or whether -platform
// picks a platform itself. The pointers stay owned by argv.
struct DisplayOptions {
  const char* display = nullptr;
  bool platform_named = false;
};

// Empty when a window can be shown; otherwise why not, as the end of a sentence. A platform
// named by QT_QPA_PLATFORM or -platform is left to Qt (RunWindow takes Qt's failure to start it
// as the same cue for the terminal mode). An X display (the -display option or
// DISPLAY) must accept a connection and have the screen it names; failing that and without DISPLAY,
// the Wayland display named by WAYLAND_DISPLAY (absolute, or in XDG_RUNTIME_DIR) must accept one on
// its socket.
std::string DisplayProblem(const DisplayOptions& options);

}  // namespace tolvane::app
