// The X11 connection of the running Qt application and its atoms, for the few properties that
// the window and the icon set through libxcb themselves.
#pragma once

#include <xcb/xcb.h>

namespace tolvane::qt {

// The application's xcb connection, or nullptr when Qt does not run on X11 (offscreen, Wayland).
xcb_connection_t* X11Connection();

// The atom of name on connection, XCB_ATOM_NONE when the server does not answer.
xcb_atom_t X11Atom(xcb_connection_t* connection, const char* name);

}  // namespace tolvane::qt
