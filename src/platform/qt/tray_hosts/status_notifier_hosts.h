// StatusNotifierHosts: whether a StatusNotifierItem host is on the session bus, followed as the
// bus announces names coming and going.
#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QSet>
#include <QString>

namespace tolvane::qt {

// A watcher (org.kde.StatusNotifierWatcher) keeps the list of items; the icon shows only where
// a host reads that list. A host owns a name org.kde.StatusNotifierHost-* (plasmashell,
// lxqt-panel, waybar), or is the panel that runs the watcher itself and owns no such name
// (xfce4-panel). KDE's kded runs the watcher alone: its watcher counts only with a host's name
// beside it, as its IsStatusNotifierHostRegistered answers true also when plasmashell is gone.
// The names are listed once when made, then followed through the bus's NameOwnerChanged,
// delivered by the event loop: only that of the names in org.kde, where all three kinds are,
// not that of every connection that comes and goes on the bus.
class StatusNotifierHosts : public QObject {
  Q_OBJECT

 public:
  explicit StatusNotifierHosts(const QDBusConnection& bus, QObject* parent = nullptr);

  // The bus is connected, a watcher is on it, and a host: a host's name, or a watcher that
  // kded does not run.
  bool Up() const;
  // Whether a watcher is on the bus, with or without a host.
  bool WatcherUp() const { return !watcher_owner_.isEmpty(); }

 private slots:
  void OwnerChanged(const QString& name, const QString& old_owner, const QString& new_owner);

 private:  // NOLINT(readability-redundant-access-specifiers): the slots end above
  QDBusConnection bus_;
  QDBusServiceWatcher names_;  // the owner changes of the names in org.kde
  QSet<QString> hosts_;
  QString watcher_owner_;      // the unique name of the watcher's connection; empty for none
  QSet<QString> kded_owners_;  // the unique names of kded's connections
};

}  // namespace tolvane::qt
