// LookForTrays: the watcher's IsStatusNotifierHostRegistered, the tray selection's owner.
#include "platform/qt/tray_hosts/tray_offer.h"

#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/x11_connection.h"

namespace tolvane::qt {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
// A watcher that does not answer within this time counts as no host.
constexpr int kAnswerMs = 1000;

bool StatusNotifierHostUp() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kWatcher);
  if (!registered.isValid() || !registered.value()) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(
      kWatcher, QStringLiteral("/StatusNotifierWatcher"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusReply<QDBusVariant> host = bus.call(get, QDBus::Block, kAnswerMs);
  return host.isValid() && host.value().variant().toBool();
}

bool XEmbedTrayUp() {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return false;
  // The screen's number is the one after the dot of the display name; 0 without one.
  int screen = 0;
  const char* display = std::getenv("DISPLAY");
  if (const char* dot = display ? std::strrchr(display, '.') : nullptr) screen = std::atoi(dot + 1);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const xcb_atom_t selection = X11Atom(connection, name.c_str());
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  const bool owned = owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}

}  // namespace

TrayOffer LookForTrays() { return {StatusNotifierHostUp(), XEmbedTrayUp()}; }

}  // namespace tolvane::qt
