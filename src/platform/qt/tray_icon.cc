// Tray_Icon: the icon record turned into a QSystemTrayIcon on the tray that is up, the tray's
// mouse activity into mouse messages.
#include "platform/qt/tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QMouseEvent>
#include <QWidget>

#include "platform/qt/pictures.h"
#include "ui/notify_icon_data.h"

namespace tolvane::qt {

namespace {

// How often the wait looks for a tray, and how often afterwards while none has come.
constexpr int kWaitLookMs = 250;
constexpr int kLateLookMs = 1000;
// How often the session bus is looked at while the icon is on a StatusNotifierItem host.
constexpr int kBusLookMs = 1000;

// The window that Qt embeds into an XEmbed tray for the icon, if there is one.
QWidget* XEmbed_Icon_Window() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QSystemTrayIconSys")) return widget;
  }
  return nullptr;
}

}  // namespace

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

Tray_Icon::Tray_Icon(const QIcon& icon, Tray_Look look)
    : mnushow(mnupop.addAction(QStringLiteral("表示"))),
      mnusplit(mnupop.addSeparator()),
      mnuexit(mnupop.addAction(QStringLiteral("終了"))),
      picture_(icon),
      look_(std::move(look)) {
  mnupop.setTitle(QStringLiteral("&menu"));
  clock_.start();
  connect(&look_timer_, &QTimer::timeout, this, &Tray_Icon::Look_Again);
  connect(&bus_timer_, &QTimer::timeout, this, [this] {
    if (QDBusConnection::sessionBus().isConnected()) return;
    bus_timer_.stop();
    emit hostLost();
  });
}

Tray_Icon::~Tray_Icon() = default;

bool Tray_Icon::Shell_NotifyIcon(platform::Notify_Command command,
                                 const platform::Notify_Icon_Bytes& record) {
  const ui::Notify_Icon_Fields fields = ui::Read_Notify_Icon_Bytes(record);
  if (command == platform::Notify_Command::NIM_DELETE) {
    if (!added_) return false;
    added_ = false;
    look_timer_.stop();
    bus_timer_.stop();
    kind_ = Tray_Choice::Wait;
    xembed_icon_ = nullptr;
    if (icon_) icon_->hide();
    icon_.reset();
    return true;
  }
  if (added_) return false;  // one icon per window and id
  added_ = true;
  waited_out_ = false;
  use_picture_ = fields.hIcon == Icon_Handle(picture_);
  tip_ = QString::fromUtf8(fields.tip.data(), static_cast<qsizetype>(fields.tip.size()));
  const Tray_Choice choice = wait_.First_Look(clock_.elapsed(), look_());
  if (choice == Tray_Choice::Wait) {
    look_timer_.start(kWaitLookMs);
  } else {
    Put_On(choice);
  }
  return true;
}

void Tray_Icon::Look_Again() {
  const Tray_Choice choice = wait_.Look(clock_.elapsed(), look_());
  if (choice == Tray_Choice::Wait) return;
  if (choice == Tray_Choice::Fallback) {
    waited_out_ = true;
    look_timer_.setInterval(kLateLookMs);
    emit noTray();
    return;
  }
  look_timer_.stop();
  Put_On(choice);
  emit trayArrived();
}

void Tray_Icon::Put_On(Tray_Choice kind) {
  // Qt settles once per process on the kind of tray, when the first tray icon is made: it is
  // made only now that the chosen tray is up.
  icon_ = std::make_unique<QSystemTrayIcon>();
  // The themed icon by name where the desktop has it; the window's picture otherwise.
  if (use_picture_) icon_->setIcon(QIcon::fromTheme(QStringLiteral("tolvane"), picture_));
  icon_->setToolTip(tip_);
  // Delivered after the activating event has been handled, so that the menu opens on its own.
  connect(icon_.get(), &QSystemTrayIcon::activated, this, &Tray_Icon::Activate,
          Qt::QueuedConnection);
  icon_->show();
  if (QWidget* embedded = XEmbed_Icon_Window()) {
    // Qt opens a context menu of its own on the right button's press in an XEmbed tray, so the
    // menu is not handed to it there; the release over the icon opens it.
    kind_ = Tray_Choice::XEmbed;
    Watch_XEmbed_Icon(*embedded);
  } else {
    // A StatusNotifierItem host shows the menu itself, read over D-Bus.
    kind_ = kind;
    if (kind == Tray_Choice::Status_Notifier) {
      icon_->setContextMenu(&mnupop);
      bus_timer_.start(kBusLookMs);
    }
  }
}

void Tray_Icon::Activate(QSystemTrayIcon::ActivationReason reason) {
  if (!added_) return;
  if (reason == QSystemTrayIcon::Context && kind_ == Tray_Choice::XEmbed) return;
  if (const int number = Mouse_Message(reason)) emit mouseMessage(number);
}

void Tray_Icon::Watch_XEmbed_Icon(QWidget& icon_window) {
  if (xembed_icon_) xembed_icon_->removeEventFilter(this);
  xembed_icon_ = &icon_window;
  icon_window.installEventFilter(this);
}

bool Tray_Icon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == xembed_icon_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      if (event->type() == QEvent::MouseButtonPress) {
        emit mouseMessage(516);
      } else if (static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
        // After the release has been handled, so that the menu opens on its own.
        QMetaObject::invokeMethod(
            this, [this] { emit mouseMessage(517); }, Qt::QueuedConnection);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void Tray_Icon::Popup() { mnupop.exec(QCursor::pos()); }

QString Tray_Icon::Tip() const { return added_ ? tip_ : QString(); }

}  // namespace tolvane::qt
