// Scripted process events, handed out in the order they were queued.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/process_events.h"

namespace tolvane::fakes {

// Queues the events a test scripts and hands them out first in, first out, one for each successful
// call of Next. Losses are kept apart from the queue, so they have no place among the events. They
// add up until TakeLosses returns and clears them.
class FakeProcessEvents : public platform::ProcessEvents {
 public:
  // Events at hh:mm:ss of 2026/12/20.
  void Exec(uint32_t pid, std::string name, int second = 0) {
    Push({platform::ProcessEventKind::kExec, pid, 0, second, std::move(name)});
  }
  void Fork(uint32_t pid, uint32_t parent, int second = 0) {
    Push({platform::ProcessEventKind::kFork, pid, parent, second, {}});
  }
  void Exit(uint32_t pid, int second = 0) {
    Push({platform::ProcessEventKind::kExit, pid, 0, second, {}});
  }
  void Lose(uint64_t execs) {
    losses_.execs += execs;
    losses_.any = true;
  }
  // The OS dropped events, told with their number (0: a number it did not tell).
  void Drop(uint64_t events) {
    // Set apart from the count, so that Drop(0) still shows as a loss.
    losses_.os_dropped = true;
    losses_.dropped += events;
  }
  size_t Waiting() const { return queue_.size(); }

  bool Next(platform::ProcessEvent* event) override {
    if (queue_.empty()) return false;
    // Held in a member, so the name outlives this call until a later Next takes another event.
    current_ = std::move(queue_.front());
    queue_.pop_front();
    event->kind = current_.kind;
    event->pid = current_.pid;
    event->parent = current_.parent;
    // A second of 5 gives 14:00:05.
    event->when = platform::LocalDateTime{2026, 12, 20, 14, 0, current_.second};
    event->name = current_.name;
    return true;
  }
  Losses TakeLosses() override {
    Losses taken = losses_;
    losses_ = {};
    return taken;
  }

 private:
  struct Queued {
    platform::ProcessEventKind kind;
    uint32_t pid;
    uint32_t parent;
    int second;
    std::string name;
  };
  void Push(Queued q) { queue_.push_back(std::move(q)); }

  std::deque<Queued> queue_;
  Queued current_{};
  Losses losses_;
};

}  // namespace tolvane::fakes
