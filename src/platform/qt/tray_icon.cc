// TrayIcon: the icon record turned into a QSystemTrayIcon on the tray that is up, the tray's
// mouse activity into mouse messages.
#include "platform/qt/tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QMouseEvent>
#include <QWidget>

#include "platform/qt/pictures.h"
#include "ui/form_layout.h"

namespace tolvane::qt {

namespace {

// How often the wait looks for a tray, and how often after word of a tray has come.
constexpr int kWaitLookMs = 250;
// How long after such word the looks go on: an XEmbed tray is given the wait's grace for its
// panel's StatusNotifierItem side, and a host may register a little after its name is taken.
constexpr int64_t kLateLooksMs = TrayWait::kGraceMs + 1000;

// Whether object is a window that Qt embeds into an XEmbed tray for an icon.
bool IsQtXEmbedWindow(const QObject* object) {
  return object->isWidgetType() && object->inherits("QSystemTrayIconSys");
}

// The window that Qt embeds into an XEmbed tray for the icon, if there is one.
QWidget* XEmbedIconWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (IsQtXEmbedWindow(widget)) return widget;
  }
  return nullptr;
}

}  // namespace

int MouseMessage(QSystemTrayIcon::ActivationReason reason) {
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

TrayIcon::TrayIcon(const QIcon& icon, TrayLook look)
    : mnushow_(mnupop_.addAction(QString::fromUtf8(ui::kMnuShowCaption))),
      mnusplit_(mnupop_.addSeparator()),
      mnuexit_(mnupop_.addAction(QString::fromUtf8(ui::kMnuExitCaption))),
      picture_(icon),
      look_(std::move(look)) {
  mnupop_.setTitle(QStringLiteral("&menu"));
  if (!look_) {
    looks_ = std::make_unique<TrayLooks>(QDBusConnection::sessionBus());
    look_ = [this] { return looks_->Look(); };
  }
  connect(mnushow_, &QAction::triggered, this, &TrayIcon::mnushowClicked);
  connect(mnuexit_, &QAction::triggered, this, &TrayIcon::mnuexitClicked);
  // The icon's windows in an XEmbed tray are watched wherever they come from: Qt makes a new
  // one when a tray starts again.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  clock_.start();
  connect(&look_timer_, &QTimer::timeout, this, &TrayIcon::LookAgain);
  connect(&arrivals_, &TrayArrivals::changed, this, &TrayIcon::TrayMayHaveCome);
}

TrayIcon::~TrayIcon() = default;

Status TrayIcon::Shell_NotifyIcon(platform::NotifyCommand command,
                                  const platform::NotifyIcon& request) {
  if (command == platform::NotifyCommand::NIM_DELETE) {
    if (!added_) return Status::Error("no icon was added");
    added_ = false;
    look_timer_.stop();
    kind_ = TrayChoice::Wait;
    xembed_icon_ = nullptr;
    if (icon_) icon_->hide();
    icon_.reset();
    return Status::Ok();
  }
  if (added_) return Status::Error("the icon was added already");  // one per window and id
  added_ = true;
  waited_out_ = false;
  host_lost_ = false;
  use_picture_ = request.icon == IconHandleOf(picture_);
  const std::u32string_view tip = request.TipText();
  tip_ = QString::fromUcs4(tip.data(), static_cast<qsizetype>(tip.size()));
  const TrayOffer offer = look_();
  const TrayChoice choice = wait_.FirstLook(clock_.elapsed(), offer);
  if (choice == TrayChoice::Wait) {
    look_timer_.start(kWaitLookMs);
  } else {
    PutOn(choice);
  }
  return Status::Ok();
}

void TrayIcon::LookAgain() {
  const TrayOffer offer = look_();
  const TrayChoice choice = wait_.Look(clock_.elapsed(), offer);
  if (choice == TrayChoice::Wait) {
    if (waited_out_ && clock_.elapsed() >= late_looks_until_ms_) look_timer_.stop();
    return;
  }
  if (choice == TrayChoice::Fallback) {
    // No more looks at fixed times: the next comes with word of a tray.
    waited_out_ = true;
    look_timer_.stop();
    emit noTray();
    return;
  }
  look_timer_.stop();
  PutOn(choice);
  emit trayArrived();
}

void TrayIcon::PutOn(TrayChoice kind) {
  // Qt settles once per process on the kind of tray, when the first tray icon is made: it is
  // made only now that the chosen tray is up.
  icon_ = std::make_unique<QSystemTrayIcon>();
  if (use_picture_) icon_->setIcon(TrayPicture(picture_));
  icon_->setToolTip(tip_);
  // Delivered after the activating event has been handled, so that the menu opens on its own.
  connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayIcon::Activate,
          Qt::QueuedConnection);
  icon_->show();
  if (XEmbedIconWindow()) {
    // Qt opens a context menu of its own on the right button's press in an XEmbed tray, so the
    // menu is not handed to it there; the release over the icon opens it.
    kind_ = TrayChoice::XEmbed;
  } else {
    // A StatusNotifierItem host shows the menu itself, read over D-Bus.
    kind_ = kind;
    if (kind == TrayChoice::StatusNotifier) {
      icon_->setContextMenu(&mnupop_);
    }
  }
}

void TrayIcon::TrayMayHaveCome() {
  // During the start's wait the looks at fixed times go on; a tray that holds the icon is
  // followed by Qt.
  if (!added_ || !waited_out_ || kind_ != TrayChoice::Wait) return;
  late_looks_until_ms_ = clock_.elapsed() + kLateLooksMs;
  if (!look_timer_.isActive()) look_timer_.start(kWaitLookMs);
  LookAgain();
}

void TrayIcon::LookAtBus() {
  if (kind_ != TrayChoice::StatusNotifier || host_lost_) return;
  if (QDBusConnection::sessionBus().isConnected()) return;
  host_lost_ = true;  // told once
  emit hostLost();
}

void TrayIcon::Activate(QSystemTrayIcon::ActivationReason reason) {
  if (!added_) return;
  if (reason == QSystemTrayIcon::Context && kind_ == TrayChoice::XEmbed) return;
  if (const int number = MouseMessage(reason)) emit mouseMessage(number);
}

void TrayIcon::WatchXEmbedIcon(QWidget& icon_window) { xembed_icon_ = &icon_window; }

bool TrayIcon::IsXEmbedIcon(QObject* watched) const {
  if (watched == xembed_icon_) return true;
  return kind_ == TrayChoice::XEmbed && IsQtXEmbedWindow(watched);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
  // Every event of the application passes here: the type is looked at first.
  if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
      IsXEmbedIcon(watched)) {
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

void TrayIcon::Popup() { mnupop_.exec(QCursor::pos()); }

QString TrayIcon::Tip() const { return added_ ? tip_ : QString(); }

}  // namespace tolvane::qt
