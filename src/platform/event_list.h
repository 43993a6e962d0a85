// The list of reported events on the program's window (or terminal).
#pragma once

#include <string_view>

namespace tolvane::platform {

class EventList {
 public:
  virtual ~EventList() = default;
  // Adds one line at the end of the list. The line holds no control characters; its bytes are
  // those of the program's names, converted for display only by the implementation.
  virtual void AppendLine(std::string_view line) = 0;
};

}  // namespace tolvane::platform
