// A further receiver of the reported changes beside the list, such as the system journal.
#pragma once

#include <string_view>

#include "monitor/monitor_types.h"

namespace tolvane::monitor {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // One reported change with its list line, after the line went to the list.
  virtual void EventReported(const Change_Event& event, std::string_view line) = 0;
  // A line of the list that tells no single change (such as a count of unlisted programs).
  virtual void NoteReported(std::string_view line) = 0;
};

}  // namespace tolvane::monitor
