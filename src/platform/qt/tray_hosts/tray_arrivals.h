// TrayArrivals: word that a notification area may have come, from the X server and the bus.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QDBusServiceWatcher>
#include <QObject>

namespace tolvane::qt {

// Tells changed() when a tray may have come up, so that the icon looks again then instead of
// asking the X server and the bus at fixed times: an XEmbed tray manager announces itself with
// a MANAGER message to the root window when it takes the tray selection, and a
// StatusNotifierItem watcher takes its name on the bus or tells StatusNotifierHostRegistered.
// Only those are followed: the root window's structure events (rare) and the two bus names'
// own signals, nothing the whole bus says. Without a display or a bus that side tells nothing.
class TrayArrivals : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit TrayArrivals(QObject* parent = nullptr);
  ~TrayArrivals() override;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 signals:
  void changed();

 private slots:
  void HostRegistered();

 private:  // NOLINT(readability-redundant-access-specifiers): the slots end above
  xcb_atom_t manager_ = XCB_ATOM_NONE;
  QDBusServiceWatcher watcher_;
};

}  // namespace tolvane::qt
