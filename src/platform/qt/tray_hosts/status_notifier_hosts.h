// StatusNotifierHosts: whether a StatusNotifierItem host is on the session bus, followed as the
// bus announces names coming and going.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

namespace tolvane::qt {

// A watcher (org.kde.StatusNotifierWatcher) only keeps the list of items; the icon shows only
// where a host reads that list. A host owns a name org.kde.StatusNotifierHost-*, and that name
// is what counts: a watcher's IsStatusNotifierHostRegistered answers true with no host at all
// (KDE's kded5 without plasmashell). The names are listed once when made, then followed
// through the bus's NameOwnerChanged, delivered by the event loop.
class StatusNotifierHosts : public QObject {
  Q_OBJECT

 public:
  explicit StatusNotifierHosts(const QDBusConnection& bus, QObject* parent = nullptr);

  // A watcher and at least one host are on the bus, which is connected.
  bool Up() const;
  // Whether a watcher is on the bus, with or without a host.
  bool WatcherUp() const { return watcher_up_; }

 private slots:
  void OwnerChanged(const QString& name, const QString& old_owner, const QString& new_owner);

 private:  // NOLINT(readability-redundant-access-specifiers): the slots end above
  QDBusConnection bus_;
  QSet<QString> hosts_;
  bool watcher_up_ = false;
};

}  // namespace tolvane::qt
