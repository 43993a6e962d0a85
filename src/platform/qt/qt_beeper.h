// The window mode's beep: the desktop's sound theme, at most once per tick.
#pragma once

#include <QObject>

#include "platform/qt/sound/canberra_sound.h"
#include "platform/qt/sound/one_beep_per_tick.h"
#include "platform/runtime.h"

namespace tolvane::qt {

// The X server's bell, what the window system offers without a sound system.
class Window_System_Bell : public platform::Beeper {
 public:
  void Beep() override;
};

class Qt_Beeper : public platform::Beeper {
 public:
  Qt_Beeper();

  // The theme's bell (the window system's bell without one), unless it sounded in this tick.
  void Beep() override { once_.Beep(); }

 private:
  QObject turns_;  // the next turn's task goes with it
  Window_System_Bell bell_;
  Canberra_Sound sound_{bell_};
  One_Beep_Per_Tick once_;
};

}  // namespace tolvane::qt
