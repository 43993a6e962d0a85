// The four option check boxes as the monitoring and the settings file see them.
#pragma once

#include <cstdint>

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
  // Sets the option's box to state. Refuses anything but 0, 1 and 2: returns false and the box
  // keeps its state.
  virtual bool SetState(Option option, int state) = 0;
};

// Whether the option's box is checked: the only state that counts as on.
inline bool IsOn(const CheckBoxes& boxes, Option option) { return boxes.State(option) == kChecked; }

}  // namespace tolvane::platform
