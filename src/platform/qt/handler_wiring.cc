// ConnectHandlers: each Qt signal to the one handler of the window that it stands for.
#include "platform/qt/handler_wiring.h"

#include <memory>

namespace tolvane::qt {

void ConnectHandlers(ui::Tolvane_S_Events& events, Tolvane_S& form, TrayIcon& icon,
                     ExitSignals& exit_signals, QGuiApplication& app) {
  QObject::connect(&form, &Tolvane_S::timerTicked, [&events] { events.Timer1_Timer(); });
  // After the tick's look: the bus is looked at when the program wakes anyway.
  QObject::connect(&form, &Tolvane_S::timerTicked, &icon, &TrayIcon::LookAtBus);
  QObject::connect(&form, &Tolvane_S::hideClicked, [&events] { events.Cmd_Hide_Click(); });
  QObject::connect(&form, &Tolvane_S::endClicked, [&events] { events.Cmd_End_Click(); });
  QObject::connect(&form, &Tolvane_S::urlClicked, [&events] { events.lbl_URL_Click(); });
  QObject::connect(&icon, &TrayIcon::mnushowClicked, [&events] { events.mnushow_Click(); });
  QObject::connect(&icon, &TrayIcon::mnuexitClicked, [&events] { events.mnuexit_Click(); });
  QObject::connect(&icon, &TrayIcon::mouseMessage, [&events](int number) {
    // The number reaches the handler as X in twips, as the icon's notifications always have.
    events.Form_MouseDown(0, 0, static_cast<float>(number * kTwipsPerPixel), 0);
  });
  // The application's signals go with the window, so no connection outlives the handlers. A
  // session's save request (at logout and at every checkpoint alike) ends nothing: a logout
  // ends the program through the session manager's quitting the application.
  const auto unload = [&events] { events.Form_QueryUnload(); };
  QObject::connect(&form, &Tolvane_S::closeRequested, unload);
  QObject::connect(&exit_signals, &ExitSignals::received, &form, unload);
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, unload);
  QObject::connect(&icon, &TrayIcon::hostLost, &form, unload);
}

void ConnectTrayFallback(ui::Tolvane_S_Events& events, QtWindow& window, Tolvane_S& form,
                         TrayIcon& icon) {
  // Whether the window is on the screen only because no tray came.
  auto fallback = std::make_shared<bool>(false);
  QObject::connect(&icon, &TrayIcon::noTray, &form, [&events, &window, fallback] {
    if (events.Ended()) return;
    *fallback = true;
    window.Show();
  });
  QObject::connect(&icon, &TrayIcon::trayArrived, &form, [&events, &window, &form, fallback] {
    if (events.Ended() || !*fallback) return;
    *fallback = false;
    if (form.isVisible()) window.Hide();
  });
}

}  // namespace tolvane::qt
