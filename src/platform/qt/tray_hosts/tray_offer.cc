// TrayLooks: the StatusNotifierItem hosts that are followed, the tray selection's owner.
#include "platform/qt/tray_hosts/tray_offer.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/x11_connection.h"

namespace tolvane::qt {

namespace {

bool XEmbedTrayUp() {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return false;
  // The screen's number is the one after the dot of the display name; 0 without one.
  int screen = 0;
  const char* display = std::getenv("DISPLAY");
  if (const char* dot = display ? std::strrchr(display, '.') : nullptr) screen = std::atoi(dot + 1);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const xcb_atom_t selection = X11Atom(connection, name.c_str());
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  const bool owned = owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}

}  // namespace

TrayOffer TrayLooks::Look() const { return {hosts_.Up(), XEmbedTrayUp()}; }

}  // namespace tolvane::qt
