// SetX11TaskbarSkip: a window kept off the X11 taskbar and pager through its _NET_WM_STATE.
#pragma once

#include <QWidget>

namespace tolvane::qt {

// On X11, adds (skip) or removes (!skip) _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER
// in the state of window's native window, which must not be mapped yet: the window manager reads
// the state when it maps the window. On other platforms (offscreen, Wayland) it does nothing.
void SetX11TaskbarSkip(QWidget& window, bool skip);

}  // namespace tolvane::qt
