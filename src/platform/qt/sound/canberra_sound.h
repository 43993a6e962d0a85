// CanberraSound: the desktop sound theme's bell through libcanberra, or a fallback beep.
#pragma once

#include "platform/runtime.h"

struct ca_context;

namespace tolvane::qt {

class CanberraSound : public platform::Beeper {
 public:
  // fallback sounds whenever the theme's sound cannot be played.
  explicit CanberraSound(platform::Beeper& fallback) : fallback_(fallback) {}
  ~CanberraSound() override;
  CanberraSound(const CanberraSound&) = delete;
  CanberraSound& operator=(const CanberraSound&) = delete;

  // Asks the sound theme for its event "bell-window-system" (the sound system is opened on the
  // first beep); when there is no sound system, no such sound or another refusal, the fallback
  // beeps instead. Returns at once: the sound plays on in the background.
  void Beep() override;

 private:
  platform::Beeper& fallback_;
  ca_context* context_ = nullptr;
  bool broken_ = false;  // the context could not be made; every beep falls back
};

}  // namespace tolvane::qt
