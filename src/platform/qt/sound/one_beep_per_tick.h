// OneBeepPerTick: the beeps that one tick asks for, sounded as one.
#pragma once

#include <functional>

#include "platform/runtime.h"

namespace tolvane::qt {

// The report beeps once for every program that started while Beep is on; a build starts
// hundreds in a tick, and hundreds of overlapping sounds tell nothing. This beeper sounds the
// first request and lets the others go until the event loop's next turn: a tick never returns
// to the event loop before it ends, so every request of one tick falls before that turn.
class OneBeepPerTick : public platform::Beeper {
 public:
  // Runs a task at the event loop's next turn (never at once, never after this object is gone).
  using Later = std::function<void(std::function<void()>)>;

  OneBeepPerTick(platform::Beeper& sound, Later later) : sound_(sound), later_(std::move(later)) {}

  // Sounds sound once unless it has sounded since the event loop's last turn.
  void Beep() override;

 private:
  platform::Beeper& sound_;
  Later later_;
  bool sounded_ = false;
};

}  // namespace tolvane::qt
