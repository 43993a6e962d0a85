// Tray_Icon: the icon record turned into a QSystemTrayIcon, activations into mouse messages.
#include "platform/qt/tray_icon.h"

#include <QCursor>

#include "platform/qt/pictures.h"
#include "ui/notify_icon_data.h"

namespace tolvane::qt {

int Mouse_Message(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Context:
      return 517;
    case QSystemTrayIcon::Trigger:
      return 514;
    case QSystemTrayIcon::DoubleClick:
      return 515;
    case QSystemTrayIcon::MiddleClick:
      return 520;
    default:
      return 0;
  }
}

Tray_Icon::Tray_Icon(const QIcon& icon)
    : mnushow(mnupop.addAction(QStringLiteral("表示"))),
      mnusplit(mnupop.addSeparator()),
      mnuexit(mnupop.addAction(QStringLiteral("終了"))),
      picture_(icon) {
  mnupop.setTitle(QStringLiteral("&menu"));
}

Tray_Icon::~Tray_Icon() = default;

bool Tray_Icon::Shell_NotifyIcon(platform::Notify_Command command,
                                 const platform::Notify_Icon_Bytes& record) {
  const ui::Notify_Icon_Fields fields = ui::Read_Notify_Icon_Bytes(record);
  if (command == platform::Notify_Command::NIM_DELETE) {
    if (!icon_) return false;
    icon_->hide();
    icon_.reset();
    return true;
  }
  if (icon_) return false;  // one icon per window and id
  icon_ = std::make_unique<QSystemTrayIcon>();
  if (fields.hIcon == Icon_Handle(picture_)) icon_->setIcon(picture_);
  icon_->setToolTip(
      QString::fromUtf8(fields.tip.data(), static_cast<qsizetype>(fields.tip.size())));
  // Delivered after the activating press has been handled, so that the menu opens on its own.
  connect(
      icon_.get(), &QSystemTrayIcon::activated, this,
      [this](QSystemTrayIcon::ActivationReason reason) {
        if (const int number = Mouse_Message(reason)) emit mouseMessage(number);
      },
      Qt::QueuedConnection);
  icon_->show();
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray_Icon::Popup() { mnupop.exec(QCursor::pos()); }

QString Tray_Icon::Tip() const { return icon_ ? icon_->toolTip() : QString(); }

}  // namespace tolvane::qt
