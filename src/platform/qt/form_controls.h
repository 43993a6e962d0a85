// The window's check boxes and event list as the monitoring and the settings file see them.
#pragma once

#include "platform/check_boxes.h"
#include "platform/event_list.h"
#include "platform/qt/tolvane_s.h"

namespace tolvane::qt {

class FormCheckBoxes : public platform::CheckBoxes {
 public:
  explicit FormCheckBoxes(Tolvane_S& form) : form_(form) {}
  platform::Check_State State(platform::Option option) const override;
  Status SetState(platform::Option option, int state) override;

 private:
  Tolvane_S& form_;
};

class FormEventList : public platform::EventList {
 public:
  explicit FormEventList(Tolvane_S& form) : form_(form) {}
  // Adds the line (UTF-8; broken bytes show as replacement characters) below the others.
  void AppendLine(std::string_view line) override;

 private:
  Tolvane_S& form_;
};

}  // namespace tolvane::qt
