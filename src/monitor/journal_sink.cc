// JournalSink: the fields of one entry, sent; the list line kept when the journal refuses.
#include "monitor/journal_sink.h"

#include <array>

namespace tolvane::monitor {

// The fields only view the caller's line and event, so they are good for this one call.
void JournalSink::EventReported(const Change_Event& event, std::string_view line) {
  const std::array<platform::JournalField, 6> fields = {{
      {"MESSAGE", line},
      {"PRIORITY", "6"},
      {"SYSLOG_IDENTIFIER", "tolvane"},
      {"TOLVANE_EVENT", event.kind == EventKind::Start ? "Start" : "Stop"},
      {"TOLVANE_NAME", event.name},
      {"TOLVANE_TIME", event.time_stamp},
  }};
  Sent(journal_.Send(fields), line);
}

void JournalSink::NoteReported(std::string_view line) {
  // Without TOLVANE_EVENT, a journal search on that field finds changes only.
  const std::array<platform::JournalField, 3> fields = {{
      {"MESSAGE", line},
      {"PRIORITY", "5"},
      {"SYSLOG_IDENTIFIER", "tolvane"},
  }};
  Sent(journal_.Send(fields), line);
}

// Changes and notes share failing_, so a spell of failures can span both: three refusals and then
// a success give three fallback lines but two warnings.
void JournalSink::Sent(const Status& taken, std::string_view line) {
  if (taken) {
    if (failing_) diagnostics_.Warn("the journal takes the events again");
    failing_ = false;
    return;
  }
  fallback_.AppendLine(line);
  // Tested before failing_ is set below; the other way round, the warning would never appear.
  if (!failing_) diagnostics_.Warn("the journal does not take the events; they go to the output");
  failing_ = true;
}

}  // namespace tolvane::monitor
