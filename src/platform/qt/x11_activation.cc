// ActivateX11Window: one _NET_ACTIVE_WINDOW client message to the root window.
#include "platform/qt/x11_activation.h"

#include <xcb/xcb.h>

#include "platform/qt/x11_connection.h"

namespace tolvane::qt {

namespace {

constexpr uint32_t kSourceUser = 2;

}  // namespace

void ActivateX11Window(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  const xcb_atom_t active = X11Atom(connection, "_NET_ACTIVE_WINDOW");
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (active == XCB_ATOM_NONE || !screen) return;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = active;
  // source, time stamp (now: the window manager takes its own), the window active until now
  message.data.data32[0] = kSourceUser;
  message.data.data32[1] = XCB_CURRENT_TIME;
  message.data.data32[2] = XCB_NONE;
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

}  // namespace tolvane::qt
