// The window's, the icon's and the menu's Qt signals connected to the window's handlers.
#pragma once

#include <QGuiApplication>

#include "platform/qt/exit_signals.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/tolvane_s.h"
#include "platform/qt/tray_icon.h"
#include "ui/tolvane_s_events.h"

namespace tolvane::qt {

// Connects the timer, the buttons, the address label, the menu items and the icon's mouse
// messages to their handlers, and every way out (the close box, the exit signals, the
// application's quitting, which a session's logout brings, and the loss of the session bus that
// held the icon) to the exit sequence. All must outlive the connections.
void ConnectHandlers(ui::Tolvane_S_Events& events, Tolvane_S& form, TrayIcon& icon,
                     ExitSignals& exit_signals, QGuiApplication& app);

// Shows the window when the start's wait for a tray is over without one, and hides it again when
// a tray takes the icon after all, unless the program has ended by then.
void ConnectTrayFallback(ui::Tolvane_S_Events& events, QtWindow& window, Tolvane_S& form,
                         TrayIcon& icon);

}  // namespace tolvane::qt
