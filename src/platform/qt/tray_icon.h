// The notification-area icon and its popup menu mnupop, the program's only Qt tray object.
#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/qt/tray_hosts/tray_offer.h"
#include "platform/qt/tray_hosts/tray_wait.h"
#include "platform/tray.h"

namespace tolvane::qt {

// The mouse message over the icon that an activation stands for: the context request 517
// (the host asks for the menu), a click 514, a double click 515, the middle button 520; 0 for
// none.
int Mouse_Message(QSystemTrayIcon::ActivationReason reason);

class Tray_Icon : public QObject, public platform::Notify_Area, public platform::Popup_Menu {
  Q_OBJECT

 public:
  using Tray_Look = std::function<Tray_Offer()>;

  // icon is the window's icon picture, which a record's hIcon names by its Icon_Handle; look
  // tells which notification areas are up (a fake in tests).
  explicit Tray_Icon(const QIcon& icon, Tray_Look look = Look_For_Trays);
  ~Tray_Icon() override;

  // NIM_ADD takes the record's tip (its bytes taken as UTF-8) and puts the icon on the tray that
  // is up, a StatusNotifierItem host before an XEmbed tray; without one it waits (see Tray_Wait)
  // and reports noTray() when the wait is over, trayArrived() when a tray comes. NIM_DELETE
  // removes the icon. Answers whether the request was taken.
  bool Shell_NotifyIcon(platform::Notify_Command command,
                        const platform::Notify_Icon_Bytes& record) override;
  void Popup() override;

  // An activation reported by Qt. On a StatusNotifierItem host each becomes its mouse message;
  // in an XEmbed tray the right button is watched on the icon itself (Watch_XEmbed_Icon), so a
  // context request there is left alone.
  void Activate(QSystemTrayIcon::ActivationReason reason);
  // The right button on the XEmbed icon's own window: its press is 516, its release over the
  // icon 517, a release anywhere else nothing.
  void Watch_XEmbed_Icon(QWidget& icon_window);

  // Whether the icon has been added and not removed (on a tray or waiting for one).
  bool Icon_Added() const { return added_; }
  // Where the icon is: Status_Notifier, XEmbed, or Wait while no tray holds it.
  Tray_Choice Kind() const { return kind_; }
  // Whether the icon can bring the window back: it is on a tray, or the start's wait goes on.
  bool Reachable() const { return kind_ != Tray_Choice::Wait || !waited_out_; }
  QString Tip() const;
  // The menu handed to Qt for a StatusNotifierItem host to read over D-Bus; none elsewhere.
  const QMenu* Handed_Menu() const { return icon_ ? icon_->contextMenu() : nullptr; }

  QMenu mnupop;
  QAction* const mnushow;
  QAction* const mnusplit;
  QAction* const mnuexit;

 signals:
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
  void Look_Again();
  void Put_On(Tray_Choice kind);
  bool eventFilter(QObject* watched, QEvent* event) override;

  QIcon picture_;
  Tray_Look look_;
  Tray_Wait wait_;
  QElapsedTimer clock_;
  QTimer look_timer_;
  QTimer bus_timer_;
  bool added_ = false;
  bool waited_out_ = false;
  bool use_picture_ = false;
  QString tip_;
  Tray_Choice kind_ = Tray_Choice::Wait;
  QObject* xembed_icon_ = nullptr;
  // Made when a tray takes the icon, gone with NIM_DELETE; never the application's child, so it
  // cannot outlive the application object.
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace tolvane::qt
