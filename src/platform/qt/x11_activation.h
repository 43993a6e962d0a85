// ActivateX11Window: the window brought to the front and given the focus as the user asked.
#pragma once

#include <QWidget>

namespace tolvane::qt {

// On X11, asks the window manager to raise window and give it the focus as a request of the
// user's own (source 2 of _NET_ACTIVE_WINDOW, as a pager sends it): the window is shown by the
// user's choice of 表示 or by the user's starting the program again, and a window manager
// that prevents focus stealing refuses a program's own request (source 1, Qt's) whose time
// stamp is older than the user's last click elsewhere. Call right after show(): the request
// follows the window's map request on the same connection. Does nothing on other platforms.
void ActivateX11Window(QWidget& window);

}  // namespace tolvane::qt
