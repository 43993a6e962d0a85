// The four options held in memory, for the terminal mode that has no check boxes.
#pragma once

#include <array>

#include "platform/check_boxes.h"

namespace tolvane::platform::console {

class OptionHolder final : public CheckBoxes {
 public:
  Check_State State(Option option) const override { return states_[Index(option)]; }
  Status SetState(Option option, int state) override {
    if (!IsCheckState(state)) return RefusedState(state);
    states_[Index(option)] = state;
    return Status::Ok();
  }

 private:
  static size_t Index(Option option) { return static_cast<size_t>(option); }
  // Start, Stop, Beep, Log: clear until the settings file gives them their states, as the
  // window's boxes are.
  std::array<Check_State, 4> states_{kUnchecked, kUnchecked, kUnchecked, kUnchecked};
};

}  // namespace tolvane::platform::console
