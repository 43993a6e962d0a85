// TrayArrivals: the MANAGER messages on the root window and the watcher's name and signal.
#include "platform/qt/tray_hosts/tray_arrivals.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdlib>

#include "platform/qt/x11_connection.h"

namespace tolvane::qt {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// Adds the structure events of the root window to those the application's connection already
// takes there (Qt's own), which a change of the event mask would otherwise replace.
void TakeRootStructureEvents(xcb_connection_t* connection) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return;
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, screen->root), nullptr);
  if (!attributes) return;
  const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  std::free(attributes);
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);
}

}  // namespace

TrayArrivals::TrayArrivals(QObject* parent)
    : QObject(parent),
      watcher_(
          kWatcher, QDBusConnection::sessionBus(),
          QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForOwnerChange) {
  if (xcb_connection_t* connection = X11Connection()) {
    manager_ = X11Atom(connection, "MANAGER");
    TakeRootStructureEvents(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, &TrayArrivals::changed);
  connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayArrivals::changed);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    bus.connect(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(HostRegistered()));
  }
}

TrayArrivals::~TrayArrivals() {
  if (manager_ != XCB_ATOM_NONE) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TrayArrivals::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->type == manager_ && manager_ != XCB_ATOM_NONE) emit changed();
  return false;  // Qt's own tray side reads it too
}

void TrayArrivals::HostRegistered() { emit changed(); }

}  // namespace tolvane::qt
