// SetX11FixedFrame: the five 32-bit fields of the Motif window manager hints.
#include "platform/qt/x11_frame.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/qt/x11_connection.h"

namespace tolvane::qt {

namespace {

// Which fields of the hints count, and their bits.
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
// Resizing (bit 1) and maximising (bit 4) have no constant here because no caller is ever granted
// them. Bit 0 would turn the list into exceptions from "all functions", so it must stay clear.
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kFunctionMinimize = 1u << 3;
constexpr uint32_t kFunctionClose = 1u << 5;
constexpr uint32_t kDecorationBorder = 1u << 1;
constexpr uint32_t kDecorationTitle = 1u << 3;
constexpr uint32_t kDecorationMenu = 1u << 4;
constexpr uint32_t kDecorationMinimize = 1u << 5;

// The name that the running window manager gives itself (_NET_WM_NAME of the window named by
// the root's _NET_SUPPORTING_WM_CHECK); empty without one.
std::string WindowManagerName(xcb_connection_t* connection, xcb_window_t root) {
  const xcb_atom_t check = X11Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  const xcb_atom_t name = X11Atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = X11Atom(connection, "UTF8_STRING");
  // An atom of XCB_ATOM_NONE must not go into the property requests below, so a failed lookup
  // counts as no name.
  if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return {};
  xcb_window_t manager = XCB_NONE;
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1),
          nullptr)) {
    // A missing property still gives a reply, with a value of length 0. The check keeps the read
    // below from running past it and leaves manager at XCB_NONE.
    if (xcb_get_property_value_length(reply) == sizeof(xcb_window_t)) {
      manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
  }
  if (manager == XCB_NONE) return {};
  std::string text;
  // The length 64 counts 32-bit units, so at most 256 bytes of the name are read.
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, manager, name, utf8, 0, 64), nullptr)) {
    // The value carries no closing NUL, hence the explicit length. The text is copied because it
    // lies inside the reply, which is freed next.
    text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
  }
  return text;
}

void SetToolType(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // The name must match exactly. With no window manager running it is empty and the utility type
  // is chosen; one that starts later is not noticed until the next call.
  const bool openbox = screen && WindowManagerName(connection, screen->root) == "Openbox";
  const xcb_atom_t type = X11Atom(connection, "_NET_WM_WINDOW_TYPE");
  const xcb_atom_t tool =
      X11Atom(connection, openbox ? "_NET_WM_WINDOW_TYPE_TOOLBAR" : "_NET_WM_WINDOW_TYPE_UTILITY");
  if (type == XCB_ATOM_NONE || tool == XCB_ATOM_NONE) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &tool);
}

}  // namespace

void SetX11FixedFrame(QWidget& window, bool taskbar_entry) {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  const xcb_atom_t hints = X11Atom(connection, "_MOTIF_WM_HINTS");
  if (hints == XCB_ATOM_NONE) return;
  // flags, functions, decorations, input mode, status. With a taskbar entry 非表示 minimises
  // the window, so minimising stays allowed.
  const uint32_t minimize = taskbar_entry ? kFunctionMinimize : 0;
  // Without a taskbar entry the functions come to 4 + 32 = 36 and the decorations to 2 + 8 + 16 =
  // 26; with one they are 44 and 58. The flags are 3 either way.
  const uint32_t minimize_box = taskbar_entry ? kDecorationMinimize : 0;
  const std::array<uint32_t, 5> values = {
      kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose | minimize,
      kDecorationBorder | kDecorationTitle | kDecorationMenu | minimize_box, 0, 0};
  // winId() makes the native window if there is none yet, so the hints can be set before the
  // window is first shown.
  const auto id = static_cast<xcb_window_t>(window.winId());
  // The property's type is the same atom as its name, and the length counts 32-bit items (5), not
  // bytes.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hints, hints, 32,
                      static_cast<uint32_t>(values.size()), values.data());
  if (!taskbar_entry) SetToolType(connection, id);
  // xcb only queues the changes; the flush sends them without waiting for Qt's next write on the
  // connection.
  xcb_flush(connection);
}

}  // namespace tolvane::qt
