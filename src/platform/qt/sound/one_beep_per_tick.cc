// OneBeepPerTick: a flag set by the first beep and cleared at the next turn.
#include "platform/qt/sound/one_beep_per_tick.h"

namespace tolvane::qt {

void OneBeepPerTick::Beep() {
  if (sounded_) return;
  sounded_ = true;
  later_([this] { sounded_ = false; });
  sound_.Beep();
}

}  // namespace tolvane::qt
