// The window's check boxes and list box as the monitoring and the settings file use them.
#pragma once

#include <string_view>

#include "platform/check_boxes.h"
#include "platform/event_list.h"
#include "platform/win32/tolvane_s.h"

namespace tolvane::platform::win32 {

// The states are those of the three-state buttons: 0 unchecked, 1 checked, 2 grayed.
class FormCheckBoxes final : public CheckBoxes {
 public:
  explicit FormCheckBoxes(Tolvane_S& form) : form_(form) {}
  Check_State State(Option option) const override;
  Status SetState(Option option, int state) override;

 private:
  Tolvane_S& form_;
};

// Lines in the ANSI code page, added at the end of List_Process.
class FormEventList final : public EventList {
 public:
  explicit FormEventList(Tolvane_S& form) : form_(form) {}
  void AppendLine(std::string_view line) override;

 private:
  Tolvane_S& form_;
};

}  // namespace tolvane::platform::win32
