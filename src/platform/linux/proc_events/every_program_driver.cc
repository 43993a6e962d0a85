// EveryProgramDriver: the connector's queue drained with a rest after each drain; the inotify
// wake-ups paced into looks at the new pids, the ends of the new processes drained as they come.
#include "platform/linux/proc_events/every_program_driver.h"

#include <ctime>
#include <string>
#include <system_error>

namespace tolvane::platform::linux_os {

using Way = EventSourceChoice::Way;

Way EveryProgramDriver::Start(Diagnostics& diagnostics) {
  try {
    way_ = source_.Start(diagnostics);
  } catch (const std::system_error& failure) {  // the connector's thread did not start
    diagnostics.Warn(std::string("every program: not available (no thread for it: ") +
                     failure.what() + "); only the half-second looks");
    source_.Stop();  // its descriptors, left to the looks
    way_ = Way::kNone;
  }
  if (way_ != Way::kNone) work_.watch(source_.Events());
  if (way_ == Way::kConnector && work_.hints) {
    work_.hints(&source_.Events());
    hinting_ = true;
  }
  return way_;
}

EveryProgramDriver::~EveryProgramDriver() {
  // The queue goes with the source: the looks must no longer ask it.
  if (hinting_) work_.hints(nullptr);
}

EveryProgramDriver::Wait EveryProgramDriver::Next() const {
  Wait wait;
  switch (way_) {
    case Way::kConnector:
      if (resting_until_) {
        wait.due = resting_until_;
      } else {
        wait.fd = source_.Fd();
      }
      break;
    case Way::kInotify:
      if (resting_until_) {
        wait.due = resting_until_;
      } else {
        wait.fd = source_.Fd();
      }
      if (pacer_.Pending() && (!wait.due || pacer_.Due() < *wait.due)) wait.due = pacer_.Due();
      break;
    case Way::kNone:
      break;
  }
  return wait;
}

void EveryProgramDriver::Ready(Clock::time_point now) {
  switch (way_) {
    case Way::kConnector:
      work_.drain();
      resting_until_ = now + kDrainRest;
      break;
    case Way::kInotify: {
      NewPidLook& new_pids = source_.NewPids();
      const bool woken = new_pids.Take(time(nullptr));
      work_.drain();  // the ends that came
      if (woken && source_.Waker().Take()) pacer_.Woken(now);
      if (pacer_.Pending() && now >= pacer_.Due()) LookAtNewPids(now);
      // Ends and opens that come hard on each other are taken together after a short rest.
      resting_until_ = now + kDrainRest;
      break;
    }
    case Way::kNone:
      break;
  }
}

void EveryProgramDriver::Due(Clock::time_point now) {
  switch (way_) {
    case Way::kConnector:
      resting_until_.reset();
      break;
    case Way::kInotify:
      if (resting_until_ && now >= *resting_until_) resting_until_.reset();
      if (pacer_.Pending() && now >= pacer_.Due()) LookAtNewPids(now);
      break;
    case Way::kNone:
      break;
  }
}

void EveryProgramDriver::LookAtNewPids(Clock::time_point now) {
  // A storm of new pids is served by a whole look, as a tick.
  if (source_.NewPids().Look(time(nullptr))) {
    work_.drain();
  } else {
    work_.look();
  }
  pacer_.Looked(now);
}

}  // namespace tolvane::platform::linux_os
