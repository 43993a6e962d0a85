// The notification-area icon and its popup menu mnupop, the program's only Qt tray object.
#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/qt/tray_hosts/tray_arrivals.h"
#include "platform/qt/tray_hosts/tray_offer.h"
#include "platform/qt/tray_hosts/tray_wait.h"
#include "platform/tray.h"

namespace tolvane::qt {

// The mouse message over the icon that an activation stands for: the context request 517
// (the host asks for the menu), a click 514, a double click 515, the middle button 520; 0 for
// none.
int MouseMessage(QSystemTrayIcon::ActivationReason reason);

class TrayIcon : public QObject, public platform::NotifyArea, public platform::PopupMenu {
  Q_OBJECT

 public:
  using TrayLook = std::function<TrayOffer()>;

  // icon is the window's icon picture, which a request names by its IconHandleOf; look
  // tells which notification areas are up (a fake in tests; by default TrayLooks on the session
  // bus and the X display).
  explicit TrayIcon(const QIcon& icon, TrayLook look = {});
  ~TrayIcon() override;

  // NIM_ADD takes the request's tip and puts the icon on the tray that
  // is up, a StatusNotifierItem host before an XEmbed tray; without one it waits (see TrayWait)
  // and reports noTray() when the wait is over, trayArrived() when a tray comes; after the wait
  // it looks again only when TrayMayHaveCome. A tray started again takes the icon back through
  // Qt: a new StatusNotifierItem watcher is told of it, a new XEmbed tray embeds a new window
  // for it. NIM_DELETE removes the icon. Answers whether the
  // request was taken.
  Status Shell_NotifyIcon(platform::NotifyCommand command,
                          const platform::NotifyIcon& request) override;
  void Popup() override;

  // An activation reported by Qt. On a StatusNotifierItem host each becomes its mouse message;
  // in an XEmbed tray the right button is watched on the icon's own window, so a context
  // request there is left alone.
  void Activate(QSystemTrayIcon::ActivationReason reason);
  // The right button on an XEmbed icon's own window: its press is 516, its release over the
  // icon 517, a release anywhere else nothing. Every window that Qt embeds for the icon is
  // watched, also those it makes anew when a tray starts again; icon_window is watched besides
  // them (a stand-in in tests).
  void WatchXEmbedIcon(QWidget& icon_window);

  // Word that a tray may have come (TrayArrivals): once the start's wait is over, a tray is
  // looked for only then, for as long as a tray needs to be taken.
  void TrayMayHaveCome();
  // The session bus is looked at while the icon is on a StatusNotifierItem host: hostLost()
  // when it has gone. Called on the window's timer, which wakes the program anyway.
  void LookAtBus();

  // Whether the icon has been added and not removed (on a tray or waiting for one).
  bool IconAdded() const { return added_; }
  // Where the icon is: StatusNotifier, XEmbed, or Wait while no tray holds it.
  TrayChoice Kind() const { return kind_; }
  // Whether the icon can bring the window back: it is on a tray, or the start's wait goes on.
  bool Reachable() const { return kind_ != TrayChoice::Wait || !waited_out_; }
  QString Tip() const;
  // The menu handed to Qt for a StatusNotifierItem host to read over D-Bus; none elsewhere.
  const QMenu* HandedMenu() const { return icon_ ? icon_->contextMenu() : nullptr; }
  // The popup menu mnupop, to be read: its items mnushow, mnusplit and mnuexit.
  const QMenu& Menu() const { return mnupop_; }

 signals:
  // The menu's items were chosen: mnushow "表示", mnuexit "終了".
  void mnushowClicked();
  void mnuexitClicked();
  // The mouse message number of an activation of the icon.
  void mouseMessage(int number);
  // The icon has gone onto a tray.
  void trayArrived();
  // The start's wait is over and no tray has come.
  void noTray();
  // The session bus went away while the icon was on a StatusNotifierItem host: the icon and its
  // menu are gone with it.
  void hostLost();

 private:
  void LookAgain();
  void PutOn(TrayChoice kind);
  bool IsXEmbedIcon(QObject* watched) const;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QMenu mnupop_;
  QAction* const mnushow_;
  QAction* const mnusplit_;
  QAction* const mnuexit_;
  QIcon picture_;
  std::unique_ptr<TrayLooks> looks_;  // the default look's state; none with a look given
  TrayLook look_;
  TrayWait wait_;
  QElapsedTimer clock_;
  QTimer look_timer_;
  TrayArrivals arrivals_;
  int64_t late_looks_until_ms_ = 0;  // after the wait: when looks on word of a tray end
  bool added_ = false;
  bool waited_out_ = false;
  bool host_lost_ = false;
  bool use_picture_ = false;
  QString tip_;
  TrayChoice kind_ = TrayChoice::Wait;
  QPointer<QObject> xembed_icon_;
  // Made when a tray takes the icon, gone with NIM_DELETE; never the application's child, so it
  // cannot outlive the application object.
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace tolvane::qt
