// The programs between two ticks, whatever loop waits for them: which source, what to wait for
// next, and what to do when it comes. A thread (EveryProgramThread) or a toolkit's loop runs it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/change_hints.h"
#include "platform/linux/proc_events/event_source_choice.h"
#include "platform/linux/proc_events/look_pacer.h"
#include "platform/process_events.h"
#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

// What the driver does its work with: the monitoring's entry points, each of which takes the
// lock that the ticks take, where there is one.
struct EveryProgramWork {
  // Once, at the start: the monitoring is to report what events tells between its ticks.
  std::function<void(ProcessEvents& events)> watch;
  // Reports what the events told since the last call.
  std::function<void()> drain;
  // A whole look, as a tick.
  std::function<void()> look;
  // Where the looks learn which processes changed (nullptr: they no longer may); the kernel's
  // process events tell every exec and end. May be empty.
  std::function<void(ChangeHints* hints)> hints;
};

// Every call is made on one thread at a time, without the ticks' lock: the source is read while a
// tick runs (a short program is named before it ends), and only the work waits for the tick.
class EveryProgramDriver {
 public:
  using Clock = std::chrono::steady_clock;
  // After a drain the descriptor rests this long, so that a flood leaves the ticks room to
  // take the lock and what comes meanwhile is taken together; the queue, the pidfds and the
  // inotify descriptor hold it.
  static constexpr std::chrono::milliseconds kDrainRest{2};

  // What to wait for next: fd to turn readable (none when < 0), or the time due, whichever
  // comes first.
  struct Wait {
    int fd = -1;
    std::optional<Clock::time_point> due;
  };

  explicit EveryProgramDriver(EveryProgramWork work) : work_(std::move(work)) {}
  ~EveryProgramDriver();
  EveryProgramDriver(const EveryProgramDriver&) = delete;
  EveryProgramDriver& operator=(const EveryProgramDriver&) = delete;

  // Starts the source and tells on diagnostics which it is, or that none could be started.
  EventSourceChoice::Way Start(Diagnostics& diagnostics);
  const std::string& Told() const { return source_.Told(); }

  Wait Next() const;
  // Wait's descriptor turned readable.
  void Ready(Clock::time_point now);
  // Wait's time came.
  void Due(Clock::time_point now);

 private:
  void LookAtNewPids(Clock::time_point now);

  EveryProgramWork work_;
  EventSourceChoice source_;
  EventSourceChoice::Way way_ = EventSourceChoice::Way::kNone;
  bool hinting_ = false;  // the looks learn what changed from the source's queue
  LookPacer pacer_;
  std::optional<Clock::time_point> resting_until_;
};

}  // namespace tolvane::platform::linux_os
