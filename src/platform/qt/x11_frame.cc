// SetX11FixedFrame: the five 32-bit fields of the Motif window manager hints.
#include "platform/qt/x11_frame.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

#include "platform/qt/x11_connection.h"

namespace tolvane::qt {

namespace {

// Which fields of the hints count, and their bits.
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kFunctionClose = 1u << 5;
constexpr uint32_t kDecorationBorder = 1u << 1;
constexpr uint32_t kDecorationTitle = 1u << 3;
constexpr uint32_t kDecorationMenu = 1u << 4;

}  // namespace

void SetX11FixedFrame(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  const xcb_atom_t hints = X11Atom(connection, "_MOTIF_WM_HINTS");
  if (hints == XCB_ATOM_NONE) return;
  // flags, functions, decorations, input mode, status
  const std::array<uint32_t, 5> values = {
      kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose,
      kDecorationBorder | kDecorationTitle | kDecorationMenu, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      hints, hints, 32, static_cast<uint32_t>(values.size()), values.data());
  xcb_flush(connection);
}

}  // namespace tolvane::qt
