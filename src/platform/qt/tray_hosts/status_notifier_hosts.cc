// StatusNotifierHosts: the host names on the bus, listed once and then followed.
#include "platform/qt/tray_hosts/status_notifier_hosts.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>

namespace tolvane::qt {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kHostPrefix = QStringLiteral("org.kde.StatusNotifierHost-");

}  // namespace

StatusNotifierHosts::StatusNotifierHosts(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
  QDBusConnectionInterface* daemon = bus_.isConnected() ? bus_.interface() : nullptr;
  if (!daemon) return;
  // Followed before the names are listed, so that no change between the two is missed; a change
  // that the list already holds is told again and changes nothing.
  bus_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
               SLOT(OwnerChanged(QString, QString, QString)));
  const QDBusReply<QStringList> names = daemon->registeredServiceNames();
  if (!names.isValid()) return;
  for (const QString& name : names.value()) {
    if (name.startsWith(kHostPrefix)) hosts_.insert(name);
  }
  if (names.value().contains(kWatcher)) watcher_up_ = true;
}

bool StatusNotifierHosts::Up() const {
  return bus_.isConnected() && watcher_up_ && !hosts_.isEmpty();
}

void StatusNotifierHosts::OwnerChanged(const QString& name, const QString&,
                                       const QString& new_owner) {
  if (name == kWatcher) {
    watcher_up_ = !new_owner.isEmpty();
  } else if (name.startsWith(kHostPrefix)) {
    if (new_owner.isEmpty()) {
      hosts_.remove(name);
    } else {
      hosts_.insert(name);
    }
  }
}

}  // namespace tolvane::qt
