// SetX11FixedFrame: a frame with the close box only, which the window manager cannot resize.
#pragma once

#include <QWidget>

namespace tolvane::qt {

// On X11, tells the window manager through _MOTIF_WM_HINTS that window may be moved and closed
// only (no resizing, minimising or maximising) and wants a border and a title bar with its menu
// and no minimise or maximise button. Qt's own hints leave the functions to the window manager.
// Call before the window is mapped; on other platforms it does nothing.
void SetX11FixedFrame(QWidget& window);

}  // namespace tolvane::qt
