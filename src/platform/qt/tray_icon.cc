// Tray_Icon: the icon record turned into a QSystemTrayIcon, activations into mouse messages.
#include "platform/qt/tray_icon.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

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
  connect(icon_.get(), &QSystemTrayIcon::activated, this, &Tray_Icon::Activate,
          Qt::QueuedConnection);
  icon_->show();
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray_Icon::Activate(QSystemTrayIcon::ActivationReason reason) {
  const int number = Mouse_Message(reason);
  if (number != 517 || !(QGuiApplication::mouseButtons() & Qt::RightButton)) {
    if (number) emit mouseMessage(number);
    return;
  }
  emit mouseMessage(516);  // the right button went down; its release follows
  if (awaiting_release_) return;
  awaiting_release_ = true;
  QCoreApplication::instance()->installEventFilter(this);
}

bool Tray_Icon::eventFilter(QObject* watched, QEvent* event) {
  if (awaiting_release_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    awaiting_release_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    // After the release has been handled, so that the menu opens on its own.
    QMetaObject::invokeMethod(
        this, [this] { emit mouseMessage(517); }, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void Tray_Icon::Popup() { mnupop.exec(QCursor::pos()); }

QString Tray_Icon::Tip() const { return icon_ ? icon_->toolTip() : QString(); }

}  // namespace tolvane::qt
