// StatusNotifierHosts: the host names on the bus, listed once and then followed.
#include "platform/qt/tray_hosts/status_notifier_hosts.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>

namespace tolvane::qt {

namespace {

// The bus names in org.kde and below, the one namespace that holds the watcher's, kded's and
// the hosts' names: the bus tells the changes of their owners alone (a match on arg0namespace).
// A host's name has no namespace of its own, its suffix being part of the name's last element.
const QString kKdeNames = QStringLiteral("org.kde*");
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kHostPrefix = QStringLiteral("org.kde.StatusNotifierHost-");
// The names of KDE's daemon, whose watcher is no host.
const QStringList kKded = {QStringLiteral("org.kde.kded5"), QStringLiteral("org.kde.kded6")};

}  // namespace

StatusNotifierHosts::StatusNotifierHosts(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
  QDBusConnectionInterface* daemon = bus_.isConnected() ? bus_.interface() : nullptr;
  if (!daemon) return;
  // Followed before the names are listed, so that no change between the two is missed; a change
  // that the list already holds is told again and changes nothing.
  names_.setConnection(bus_);
  names_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  names_.setWatchedServices({kKdeNames});
  connect(&names_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          &StatusNotifierHosts::OwnerChanged);
  const QDBusReply<QStringList> names = daemon->registeredServiceNames();
  if (!names.isValid()) return;
  for (const QString& name : names.value()) {
    if (name.startsWith(kHostPrefix)) {
      hosts_.insert(name);
    } else if (name == kWatcher || kKded.contains(name)) {
      const QDBusReply<QString> owner = daemon->serviceOwner(name);
      if (owner.isValid()) OwnerChanged(name, QString(), owner.value());
    }
  }
}

bool StatusNotifierHosts::Up() const {
  if (!bus_.isConnected() || watcher_owner_.isEmpty()) return false;
  return !hosts_.isEmpty() || !kded_owners_.contains(watcher_owner_);
}

void StatusNotifierHosts::OwnerChanged(const QString& name, const QString& old_owner,
                                       const QString& new_owner) {
  if (name == kWatcher) {
    watcher_owner_ = new_owner;
  } else if (kKded.contains(name)) {
    kded_owners_.remove(old_owner);
    if (!new_owner.isEmpty()) kded_owners_.insert(new_owner);
  } else if (name.startsWith(kHostPrefix)) {
    if (new_owner.isEmpty()) {
      hosts_.remove(name);
    } else {
      hosts_.insert(name);
    }
  }
}

}  // namespace tolvane::qt
