// The four option check boxes as the monitoring and the settings file see them.
#pragma once

#include <cstdint>
#include <string>

#include "base/status.h"

namespace tolvane::platform {

// The state of a check box: 0 unchecked, 1 checked, 2 grayed. Only 1 counts as on.
using Check_State = int;
inline constexpr Check_State kUnchecked = 0;
inline constexpr Check_State kChecked = 1;
inline constexpr Check_State kGrayed = 2;

// The four options, each held by its check box.
enum class Option { kStart, kStop, kBeep, kLog };

class CheckBoxes {
 public:
  virtual ~CheckBoxes() = default;
  // The state that the option's box holds now.
  virtual Check_State State(Option option) const = 0;
  // Sets the option's box to state. Refuses anything but 0, 1 and 2 (RefusedState) and the box
  // keeps its state.
  virtual Status SetState(Option option, int state) = 0;
};

// Whether state is one that a box can hold: 0, 1 or 2.
inline bool IsCheckState(int state) { return state >= kUnchecked && state <= kGrayed; }

// What a SetState with a state other than 0, 1 and 2 comes to.
inline Status RefusedState(int state) {
  return Status::Error("a check box holds no state " + std::to_string(state));
}

// Whether the option's box is checked: the only state that counts as on.
inline bool IsOn(const CheckBoxes& boxes, Option option) { return boxes.State(option) == kChecked; }

}  // namespace tolvane::platform
