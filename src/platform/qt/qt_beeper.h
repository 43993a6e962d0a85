// The desktop's default beep, sounded through the window system.
#pragma once

#include "platform/runtime.h"

namespace tolvane::qt {

class Qt_Beeper : public platform::Beeper {
 public:
  void Beep() override;
};

}  // namespace tolvane::qt
