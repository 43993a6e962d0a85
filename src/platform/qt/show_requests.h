// Another copy's request to show the window, brought into the event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

#include "platform/linux/instance_lock.h"

namespace tolvane::qt {

// Watches the instance lock's show socket and reports each request from this user by
// requested(), on the window's thread. Does nothing when the lock has no place for the socket.
class ShowRequests : public QObject {
  Q_OBJECT

 public:
  explicit ShowRequests(platform::linux_os::InstanceLock& lock);

  // Whether requests can arrive.
  bool Listening() const { return notifier_ != nullptr; }

 signals:
  void requested();

 private:
  platform::linux_os::InstanceLock& lock_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tolvane::qt
