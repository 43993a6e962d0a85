// EventQueue: a ring of fixed slots under one mutex, with an eventfd to wake the consumer.
#include "platform/linux/proc_events/event_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvane::platform::linux_os {

// Carries process events from one producing thread to one consuming thread through a ring of slots
// guarded by mutex_. Push copies an event in and writes the eventfd only if the consumer has not
// been woken since it last found the ring empty. Next copies events out and clears that wake-up
// once nothing is left, so the descriptor stays readable until Next has returned false. Losses and
// the pids of taken execs and exits gather under the same mutex until they are fetched.
EventQueue::EventQueue()
    : slots_(new Slot[kCapacity]), wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!wake_fd_) wake_error_ = errno;
}

EventQueue::~EventQueue() = default;

bool EventQueue::Push(ProcessEventKind kind, uint32_t pid, uint32_t parent, std::string_view name,
                      time_t when) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    // No wake-up is needed here: woken_ is cleared only on an empty ring, so a full one has
    // already woken the consumer.
    if (size_ == kCapacity) {
      if (kind == ProcessEventKind::kExec) ++losses_.execs;
      losses_.any = true;
      changed_broken_ = true;
      return false;
    }
    // The tail wraps round: with head_ at 1000 and 30 events waiting, the new one goes into slot
    // 1030 % 1024 = 6.
    Slot& slot = slots_[(head_ + size_) % kCapacity];
    slot.kind = kind;
    slot.pid = pid;
    slot.parent = parent;
    slot.when = when;
    slot.name_size = static_cast<uint16_t>(name.copy(slot.name.data(), kNameBytes));
    ++size_;
    wake = !woken_;
    woken_ = true;
  }
  // Written after the lock is released, so Next may empty the ring first; the late write then
  // costs one wake-up that finds nothing.
  WakeConsumer(wake);
  return true;
}

void EventQueue::Lost() {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    losses_.any = true;
    changed_broken_ = true;
    wake = !woken_;
    woken_ = true;
  }
  WakeConsumer(wake);
}

void EventQueue::Overrun(uint64_t dropped) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    losses_.any = true;
    changed_broken_ = true;
    losses_.os_dropped = true;
    // Adding 0 still leaves the loss marked; a later call can bring the number.
    losses_.dropped += dropped;
    wake = !woken_;
    woken_ = true;
  }
  WakeConsumer(wake);
}

void EventQueue::WakeConsumer(bool wake) {
  if (wake && wake_fd_) {
    const uint64_t one = 1;
    // Only EAGAIN can fail it: a count at its limit, which leaves the descriptor readable.
    (void)!write(wake_fd_.get(), &one, sizeof one);
  }
}

bool EventQueue::Next(ProcessEvent* event) {
  {
    std::lock_guard lock(mutex_);
    if (size_ == 0) {
      // Emptied: the next Push wakes the consumer again.
      if (woken_ && wake_fd_) {
        uint64_t count = 0;
        // Only EAGAIN can fail it: a count already taken, which is what the read is for.
        (void)!read(wake_fd_.get(), &count, sizeof count);
        woken_ = false;
      }
      return false;
    }
    // Copied out because the producer may reuse the slot once the lock is released; event->name
    // points into this copy and holds until the next event is taken.
    current_ = slots_[head_];
    head_ = (head_ + 1) % kCapacity;
    --size_;
    if (current_.kind != ProcessEventKind::kFork) {
      if (changed_.size() < kMostChanged) {
        changed_.push_back(current_.pid);
      } else {
        changed_broken_ = true;
      }
    }
  }
  // Events of the same second share one conversion to local time.
  if (current_.when != stamp_for_) {
    tm parts{};
    if (localtime_r(&current_.when, &parts) == nullptr) gmtime_r(&current_.when, &parts);
    stamp_ = LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                           parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    stamp_for_ = current_.when;
  }
  event->kind = current_.kind;
  event->pid = current_.pid;
  event->parent = current_.parent;
  event->when = stamp_;
  event->name = std::string_view(current_.name.data(), current_.name_size);
  return true;
}

ProcessEvents::Losses EventQueue::TakeLosses() {
  std::lock_guard lock(mutex_);
  Losses taken = losses_;
  losses_ = {};
  return taken;
}

bool EventQueue::TakeChanged(std::vector<uint32_t>* pids) {
  pids->clear();
  std::lock_guard lock(mutex_);
  // The caller's cleared vector becomes the new list, so its storage is reused.
  pids->swap(changed_);
  const bool whole = !changed_broken_;
  changed_broken_ = false;
  return whole;
}

}  // namespace tolvane::platform::linux_os
