// SIGTERM, SIGINT and SIGHUP brought into the event loop, so that they run the exit sequence.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>
#include <vector>

#include "platform/linux/unique_fd.h"

namespace tolvane::qt {

// While it lives, the three signals no longer end the process at once: each is written to a
// pipe whose reading end the event loop watches, and reported there by received(). A signal that
// the process was started with ignored (nohup ignores SIGHUP) stays ignored. One at a time per
// process.
class ExitSignals : public QObject {
  Q_OBJECT

 public:
  ExitSignals();
  ~ExitSignals() override;
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

  // Whether the pipe and the handlers are in place.
  bool Active() const { return notifier_ != nullptr; }

 signals:
  // One of the signals arrived (number), delivered on the window's thread.
  void received(int number);

 private:
  void Drain();

  platform::linux_os::UniqueFd read_fd_;
  platform::linux_os::UniqueFd write_fd_;
  std::vector<int> taken_;  // the signals whose handler this object set
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tolvane::qt
