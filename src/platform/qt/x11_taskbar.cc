// SetX11TaskbarSkip: the skip states merged into the window's _NET_WM_STATE property.
#include "platform/qt/x11_taskbar.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

#include "platform/qt/x11_connection.h"

namespace tolvane::qt {

// Reads the whole state list, edits it in memory and writes it back, since replacing the property
// with the skip states alone would drop the others.
void SetX11TaskbarSkip(QWidget& window, bool skip) {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  const xcb_atom_t state = X11Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skips[] = {X11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                              X11Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (state == XCB_ATOM_NONE || skips[0] == XCB_ATOM_NONE || skips[1] == XCB_ATOM_NONE) return;
  const auto id = static_cast<xcb_window_t>(window.winId());

  // The states already there (Qt's own among them) stay; only the two skip states change.
  std::vector<xcb_atom_t> atoms;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
    // A window without the property answers with type none and format 0; the list then starts
    // empty.
    if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
      const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      // The value length is in bytes: 12 bytes make 3 atoms.
      atoms.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    }
    std::free(reply);
  }
  for (const xcb_atom_t atom : skips) {
    // Erasing first, even when adding, keeps each skip state in the list once however often this
    // is called.
    std::erase(atoms, atom);
    if (skip) atoms.push_back(atom);
  }
  // An empty list is written too, which clears skip states that were the only ones there.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(atoms.size()), atoms.data());
  xcb_flush(connection);
}

}  // namespace tolvane::qt
