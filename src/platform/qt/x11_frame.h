// SetX11FixedFrame: a frame with the close box only, which the window manager cannot resize.
#pragma once

#include <QWidget>

namespace tolvane::qt {

// On X11, tells the window manager through _MOTIF_WM_HINTS that window may be moved and closed
// (no resizing, no maximising) and wants a border and a title bar with its menu, the close box
// and no maximise button. With a taskbar entry (no tray to bring the window back) it may also
// be minimised, which is how 非表示 hides it then, and has the minimise button. Without one it
// is also given the type of a tool window, a utility window, which KWin, xfwm4 and mutter offer
// no minimise on; under Openbox, which draws minimise and maximise on every normal, dialog and
// utility window whatever the hints say, a toolbar's, whose frame has the close box alone.
// Qt's own hints leave the functions to the window manager. Call before the window is mapped;
// on other platforms it does nothing.
void SetX11FixedFrame(QWidget& window, bool taskbar_entry);

}  // namespace tolvane::qt
