// EveryProgramQt: the driver's descriptor behind a QSocketNotifier, its time in a QTimer.
#include "app/window/every_program_qt.h"

#include <utility>

#include <QSocketNotifier>
#include <QTimer>

#include <chrono>

#include "platform/linux/proc_events/every_program_driver.h"

namespace tolvane::app {

using platform::linux_os::EveryProgramDriver;

// Runs the driver's waits on the Qt event loop. After each step the driver names a descriptor, a
// due time, both or neither, and Arm sets the notifier and the timer to match. Either one firing
// hands the driver the current time and arms again, so the chain keeps itself going until the
// events have ended.
struct EveryProgramQt::Parts {
  explicit Parts(platform::linux_os::EveryProgramWork work) : driver(std::move(work)) {}

  // Follows what the driver waits for next.
  void Arm() {
    const EveryProgramDriver::Wait wait = driver.Next();
    // Rebuilt only when the descriptor's number changes; a negative one keeps the old notifier,
    // switched off below.
    if (wait.fd >= 0 && (!notifier || notifier->socket() != wait.fd)) {
      notifier = std::make_unique<QSocketNotifier>(wait.fd, QSocketNotifier::Read);
      QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
        if (ended()) return;
        driver.Ready(EveryProgramDriver::Clock::now());
        Arm();
      });
    }
    if (notifier) notifier->setEnabled(wait.fd >= 0);
    if (!wait.due) {
      timer.stop();
      return;
    }
    // Rounded up, since cutting to whole milliseconds would fire early: 1.2 ms left gives 2. A due
    // time already past gives 0, which fires on the loop's next pass.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*wait.due - EveryProgramDriver::Clock::now());
    timer.start(static_cast<int>(std::max<int64_t>(0, left.count())));
  }

  EveryProgramDriver driver;
  std::function<bool()> ended;
  std::unique_ptr<QSocketNotifier> notifier;
  QTimer timer;
};

EveryProgramQt::EveryProgramQt(monitor::Monitor& monitor, ui::Tolvane_S_Events& events,
                               platform::Diagnostics& diagnostics,
                               std::function<void(platform::linux_os::ChangeHints*)> hints)
    : parts_(std::make_unique<Parts>(platform::linux_os::EveryProgramWork{
          [&monitor](platform::ProcessEvents& source) { monitor.WatchBetween(source); },
          [&monitor, &events] {
            if (!events.Ended()) monitor.DrainEvents();
          },
          [&events] { events.Timer1_Timer(); }, std::move(hints)})) {
  Parts& p = *parts_;
  // Set before the first Arm, because both handlers call it and an empty function would throw.
  p.ended = [&events] { return events.Ended(); };
  p.timer.setSingleShot(true);
  p.timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&p.timer, &QTimer::timeout, [&p] {
    if (p.ended()) return;
    p.driver.Due(EveryProgramDriver::Clock::now());
    p.Arm();
  });
  p.driver.Start(diagnostics);
  p.Arm();
}

EveryProgramQt::~EveryProgramQt() = default;

}  // namespace tolvane::app
