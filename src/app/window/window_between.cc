// WindowBetween: a QSocketNotifier on the wake descriptor, a single-shot QTimer for the pacing.
#include "app/window/window_between.h"

#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <optional>
#include <string>
#include <system_error>

#include "platform/linux/proc_events/between_pump.h"
#include "platform/linux/proc_events/every_program.h"

namespace tolvane::app {

using platform::linux_os::EveryProgram;
using platform::linux_os::LookPacer;

// Starts one of two ways of noticing programs between ticks and hooks it to the Qt event loop.
// With the connector, a readable descriptor drains the monitor's events directly. With inotify, a
// wake only schedules an extra tick, at a time the pacer picks. When neither starts, no handler is
// connected.
struct WindowBetween::Parts {
  // First member, so destroyed last: the notifier goes before the object whose descriptor it
  // watches.
  std::optional<EveryProgram> between{std::in_place};
  std::unique_ptr<QSocketNotifier> notifier;
  QTimer look_timer;
  QTimer drain_rest;
  LookPacer pacer;
};

WindowBetween::WindowBetween(monitor::Monitor& monitor, ui::Tolvane_S_Events& events,
                             platform::Diagnostics& diagnostics)
    : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  EveryProgram::Way way = EveryProgram::Way::kNone;
  try {
    // If this throws, way keeps kNone, so the switch below does not touch the emptied optional.
    way = p.between->Start(diagnostics);
  } catch (const std::system_error& failure) {  // the connector's thread did not start
    p.between.reset();
    diagnostics.Warn(std::string("every program: not available (no thread for it: ") +
                     failure.what() + "); only the half-second looks");
  }
  switch (way) {
    case EveryProgram::Way::kConnector: {
      monitor.WatchBetween(p.between->Events());
      p.notifier =
          std::make_unique<QSocketNotifier>(p.between->Events().WakeFd(), QSocketNotifier::Read);
      // After a drain the notifier rests a little, so that a flood leaves the loop room.
      p.drain_rest.setSingleShot(true);
      p.drain_rest.setInterval(2);
      QObject::connect(&p.drain_rest, &QTimer::timeout, [&p] { p.notifier->setEnabled(true); });
      QObject::connect(p.notifier.get(), &QSocketNotifier::activated, [&p, &monitor, &events] {
        if (events.Ended()) return;
        monitor.DrainEvents();
        // Qt would signal a still readable descriptor again at once; switched off, it stays quiet
        // until drain_rest turns it on 2 ms later.
        p.notifier->setEnabled(false);
        p.drain_rest.start();
      });
      break;
    }
    case EveryProgram::Way::kInotify: {
      p.notifier =
          std::make_unique<QSocketNotifier>(p.between->Waker().Fd(), QSocketNotifier::Read);
      p.look_timer.setSingleShot(true);
      p.look_timer.setTimerType(Qt::PreciseTimer);
      QObject::connect(&p.look_timer, &QTimer::timeout, [&p, &events] {
        events.Timer1_Timer();
        p.pacer.Looked(LookPacer::Clock::now());
      });
      QObject::connect(p.notifier.get(), &QSocketNotifier::activated, [&p] {
        // Take comes first, so it runs on every wake, even with a look pending. Such a wake joins
        // that look and leaves its timer alone, so steady wakes cannot keep postponing it.
        if (!p.between->Waker().Take() || p.pacer.Pending()) return;
        const auto now = LookPacer::Clock::now();
        p.pacer.Woken(now);
        // Rounded up so that the look does not come before its due time; a time already past gives
        // 0.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(p.pacer.Due() - now);
        p.look_timer.start(static_cast<int>(std::max<int64_t>(0, wait.count())));
      });
      break;
    }
    case EveryProgram::Way::kNone:
      break;
  }
}

WindowBetween::~WindowBetween() = default;

}  // namespace tolvane::app
