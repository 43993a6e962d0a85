// Reported changes as structured journal entries, each with its kind, name and time as fields.
#pragma once

#include <string>
#include <string_view>

#include "monitor/event_sink.h"
#include "platform/event_list.h"
#include "platform/journal.h"
#include "platform/runtime.h"

namespace tolvane::monitor {

// Each change becomes one entry: MESSAGE (the list line), PRIORITY 6, SYSLOG_IDENTIFIER
// "tolvane", TOLVANE_EVENT ("Start" or "Stop"), TOLVANE_NAME (the name byte-exact, unlike the
// list line, which escapes control characters) and TOLVANE_TIME (the time stamp). A line that
// tells no change gets MESSAGE, PRIORITY 5 and SYSLOG_IDENTIFIER. When the journal does not
// take an entry, its line goes to fallback instead, and diagnostics hear of it once per spell of
// failures.
class JournalSink final : public EventSink {
 public:
  JournalSink(platform::Journal& journal, platform::EventList& fallback,
              platform::Diagnostics& diagnostics)
      : journal_(journal), fallback_(fallback), diagnostics_(diagnostics) {}

  void EventReported(const Change_Event& event, std::string_view line) override;
  void NoteReported(std::string_view line) override;

 private:
  void Sent(const Status& taken, std::string_view line);

  platform::Journal& journal_;
  platform::EventList& fallback_;
  platform::Diagnostics& diagnostics_;
  bool failing_ = false;
};

}  // namespace tolvane::monitor
