// A bounded queue of process events from the thread that reads them to the thread that reports.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/change_hints.h"
#include "platform/linux/unique_fd.h"
#include "platform/process_events.h"

namespace tolvane::platform::linux_os {

// Single producer, single consumer. A full queue drops what comes and counts it, so memory stays
// fixed whatever the rate. The consumer side is ProcessEvents; wake_fd (an eventfd) turns
// readable when events wait. The pids of the execs and ends the consumer took are kept for the
// look (ChangeHints), up to kMostChanged between two looks.
class EventQueue final : public platform::ProcessEvents, public ChangeHints {
 public:
  static constexpr size_t kCapacity = 1024;
  static constexpr size_t kNameBytes = 256;
  static constexpr size_t kMostChanged = 4096;

  EventQueue();
  ~EventQueue() override;
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Producer: queues one event that happened at the wall-clock time `when`; a name longer than
  // kNameBytes is cut. Returns false when the queue was full and the event was dropped.
  bool Push(ProcessEventKind kind, uint32_t pid, uint32_t parent, std::string_view name,
            time_t when);
  // Producer: events were lost on the way here (an unknown number).
  void Lost();
  // Producer: the OS dropped `dropped` events of its own (0: it did not tell how many yet).
  void Overrun(uint64_t dropped);

  // Readable while events wait; the consumer need not read it, Next clears it. -1 when no
  // eventfd could be made (WakeError tells why): nothing can wait on such a queue.
  int WakeFd() const { return wake_fd_.get(); }
  int WakeError() const { return wake_error_; }

  bool Next(ProcessEvent* event) override;
  Losses TakeLosses() override;

  bool TakeChanged(std::vector<uint32_t>* pids) override;

 private:
  // Writes the wake descriptor when wake (the consumer was not woken yet); without mutex_.
  void WakeConsumer(bool wake);

  struct Slot {
    ProcessEventKind kind;
    uint32_t pid;
    uint32_t parent;
    time_t when;
    uint16_t name_size;
    std::array<char, kNameBytes> name;
  };

  std::mutex mutex_;
  std::unique_ptr<Slot[]> slots_;  // left untouched until used
  size_t head_ = 0;                // next to take
  size_t size_ = 0;
  Losses losses_;
  // The execs and ends taken since the last TakeChanged, and whether some may be missing there.
  std::vector<uint32_t> changed_;
  bool changed_broken_ = true;
  UniqueFd wake_fd_;
  int wake_error_ = 0;
  bool woken_ = false;
  // The consumer's copy of the event it delivered last, and its local time.
  Slot current_{};
  time_t stamp_for_ = -1;
  LocalDateTime stamp_;
};

}  // namespace tolvane::platform::linux_os
