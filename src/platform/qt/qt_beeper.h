// The window mode's beep: the desktop's sound theme, at most once per tick.
#pragma once

#include <QObject>

#include "platform/qt/sound/canberra_sound.h"
#include "platform/qt/sound/one_beep_per_tick.h"
#include "platform/runtime.h"

namespace tolvane::qt {

// The X server's bell, what the window system offers without a sound system.
class WindowSystemBell : public platform::Beeper {
 public:
  void Beep() override;
};

class QtBeeper : public platform::Beeper {
 public:
  QtBeeper();

  // The theme's bell (the window system's bell without one), unless it sounded in this tick.
  void Beep() override { once_.Beep(); }

 private:
  QObject turns_;  // the next turn's task goes with it
  WindowSystemBell bell_;
  CanberraSound sound_{bell_};
  OneBeepPerTick once_;
};

}  // namespace tolvane::qt
