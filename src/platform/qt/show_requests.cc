// ShowRequests: a socket notifier on the listening socket, one signal per accepted request.
#include "platform/qt/show_requests.h"

namespace tolvane::qt {

ShowRequests::ShowRequests(platform::linux_os::InstanceLock& lock) : lock_(lock) {
  const int fd = lock_.ListenForShow();
  if (fd < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    while (true) {
      // AcceptShow is false both for a stranger and when nobody waits; the loop ends at the
      // first such answer, and a stranger's turn comes again with the next activation.
      if (!lock_.AcceptShow()) break;
      emit requested();
    }
  });
}

}  // namespace tolvane::qt
