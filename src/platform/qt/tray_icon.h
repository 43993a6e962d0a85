// The notification-area icon and its popup menu mnupop, the program's only Qt tray object.
#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

#include "platform/tray.h"

namespace tolvane::qt {

// The mouse message over the icon that an activation stands for: the context request 517
// (right button released; see Tray_Icon::Activate for a button still held), a click 514, a double
// click 515, the middle button 520; 0 for none.
int Mouse_Message(QSystemTrayIcon::ActivationReason reason);

class Tray_Icon : public QObject, public platform::Notify_Area, public platform::Popup_Menu {
  Q_OBJECT

 public:
  // icon is the window's icon picture, which a record's hIcon names by its Icon_Handle.
  explicit Tray_Icon(const QIcon& icon);
  ~Tray_Icon() override;

  // NIM_ADD shows the icon with the record's tip (its bytes taken as UTF-8); NIM_DELETE removes
  // it. Without a notification area the icon waits and appears when one does.
  bool Shell_NotifyIcon(platform::Notify_Command command,
                        const platform::Notify_Icon_Bytes& record) override;
  void Popup() override;

  // An activation of the icon: its mouse message at once, except for a context request while
  // the right button is still held (as X11 trays report the press), which delivers 516 now and
  // 517 at the right button's next release anywhere in the application.
  void Activate(QSystemTrayIcon::ActivationReason reason);

  // Whether the icon has been added and not removed.
  bool Icon_Added() const { return icon_ != nullptr; }
  QString Tip() const;

  QMenu mnupop;
  QAction* const mnushow;
  QAction* const mnusplit;
  QAction* const mnuexit;

 signals:
  // The mouse message number of an activation of the icon.
  void mouseMessage(int number);

 private:
  // Watches the application's events for the right button's release while one is awaited.
  bool eventFilter(QObject* watched, QEvent* event) override;

  QIcon picture_;
  bool awaiting_release_ = false;
  // Made by NIM_ADD, gone with NIM_DELETE; never the application's child, so it cannot outlive
  // the application object.
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace tolvane::qt
