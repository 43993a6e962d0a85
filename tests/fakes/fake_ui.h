// Fakes of the check boxes and the event list as the monitoring sees them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_runtime.h"
#include "platform/check_boxes.h"
#include "platform/event_list.h"

namespace tolvane::fakes {

// Keeps check box states and event lines in memory, where a test sets or reads them directly, and
// copies each line to a call log when one is given.
class FakeCheckBoxes : public platform::CheckBoxes {
 public:
  // Start, Stop, Beep, Log.
  std::array<platform::Check_State, 4> states{1, 1, 0, 1};
  // Mutable because State is const and still counts its calls.
  mutable int reads = 0;

  platform::Check_State State(platform::Option option) const override {
    ++reads;
    // The option's numeric value is the index, so it must lie from 0 to 3.
    return states[static_cast<size_t>(option)];
  }
  Status SetState(platform::Option option, int state) override {
    if (!platform::IsCheckState(state)) return platform::RefusedState(state);
    states[static_cast<size_t>(option)] = state;
    return Status::Ok();
  }
  // Stores the state unchecked, unlike SetState, which refuses what IsCheckState rejects.
  void Set(platform::Option option, platform::Check_State state) {
    states[static_cast<size_t>(option)] = state;
  }
};

class FakeEventList : public platform::EventList {
 public:
  explicit FakeEventList(CallLog* log = nullptr) : log_(log) {}
  std::vector<std::string> lines;
  void AppendLine(std::string_view line) override {
    lines.emplace_back(line);
    if (log_) log_->calls.push_back("line " + std::string(line));
  }

 private:
  CallLog* log_;
};

}  // namespace tolvane::fakes
