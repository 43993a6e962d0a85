// The window's check boxes and event list as the monitoring and the settings file see them.
#pragma once

#include "platform/check_boxes.h"
#include "platform/event_list.h"
#include "platform/qt/tolvane_s.h"

namespace tolvane::qt {

class Form_Check_Boxes : public platform::CheckBoxes {
 public:
  explicit Form_Check_Boxes(Tolvane_S& form) : form_(form) {}
  platform::Check_State State(platform::Option option) const override;
  bool SetState(platform::Option option, int state) override;

 private:
  Option_Check_Box& Box(platform::Option option) const;
  Tolvane_S& form_;
};

class Form_Event_List : public platform::EventList {
 public:
  explicit Form_Event_List(Tolvane_S& form) : form_(form) {}
  // Adds the line (UTF-8; broken bytes show as replacement characters) below the others.
  void AppendLine(std::string_view line) override;

 private:
  Tolvane_S& form_;
};

}  // namespace tolvane::qt
