// DisplayProblem: a trial connection to the X display or to the Wayland display's socket.
#include "app/window/display_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "platform/linux/unique_fd.h"

namespace tolvane::app {

namespace {

// The variable's value, or nullptr when it is unset or empty.
const char* Value(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Empty when the X display answers and has the screen that its name asks for (":0.1" the
// second); otherwise why not, as the end of a sentence.
std::string XDisplayProblem(const char* name) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(name, &screen);
  const int error = xcb_connection_has_error(connection);
  const bool screen_missing =
      error == XCB_CONN_CLOSED_INVALID_SCREEN ||
      (error == 0 && (screen < 0 || screen >= xcb_setup_roots_length(xcb_get_setup(connection))));
  xcb_disconnect(connection);  // also frees a connection in error
  const std::string display = std::string("the X display '") + name + "'";
  if (screen_missing) return display + " cannot be used: its server has no such screen";
  if (error != 0) return display + " cannot be reached";
  return {};
}

bool SocketAnswers(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const platform::linux_os::UniqueFd socket_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_fd.IsValid()) return false;
  return ::connect(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
         0;
}

}  // namespace

std::string DisplayProblem(const DisplayOptions& options) {
  if (options.platform_named || Value("QT_QPA_PLATFORM")) return {};
  const char* x_display = options.display ? options.display : Value("DISPLAY");
  if (x_display) return XDisplayProblem(x_display);
  const char* wayland = Value("WAYLAND_DISPLAY");
  if (!wayland) return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
  std::string path = wayland;
  if (path.front() != '/') {
    const char* runtime = Value("XDG_RUNTIME_DIR");
    if (!runtime) return "no XDG_RUNTIME_DIR for the Wayland display '" + path + "'";
    path = std::string(runtime) + "/" + path;
  }
  if (SocketAnswers(path)) return {};
  return "the Wayland display '" + path + "' cannot be reached";
}

}  // namespace tolvane::app
