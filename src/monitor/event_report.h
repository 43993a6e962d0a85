// The event report: one detected change turned into a list line, a beep and a log record.
#pragma once

#include <string>
#include <string_view>

#include "monitor/event_log.h"
#include "monitor/event_sink.h"
#include "monitor/monitor_types.h"
#include "platform/check_boxes.h"
#include "platform/event_list.h"
#include "platform/runtime.h"

namespace tolvane::monitor {

struct ReportPlatform {
  platform::Clock& clock;
  platform::Beeper& beeper;
  platform::FileAppender& files;
  platform::ProgramFolder& folder;
  platform::Diagnostics& diagnostics;
};

// "yyyy/mm/dd hh:mm:ss": the time stamp of t, every field zero-padded, 24-hour clock.
std::string TimeStamp(const platform::LocalDateTime& t);

// The list line of a change: its tag, its bracketed time and its name, nothing between them.
std::string FormatLine(const Change_Event& event);

// The log record of a change: kind field, ",", bracketed time, ",", name, CR LF.
std::string FormatRecord(const Change_Event& event);

class EventReport {
 public:
  EventReport(ReportPlatform platform, const platform::CheckBoxes& options,
              platform::EventList& list);

  // Adds the change's line to the list, beeps for a start when Beep is on, and appends the
  // change's record to the log when Log is on.
  void Report_Event(EventKind kind, std::string_view name);
  // The same for a change that happened at when, told later.
  void Report_Event_At(EventKind kind, std::string_view name, const platform::LocalDateTime& when);
  // Adds a line to the list that tells no single change; no beep and no log record.
  void ReportText(std::string_view line);

  // Hands every report to sink too (null: none). The sink must outlive the report.
  void SetSink(EventSink* sink) { sink_ = sink; }

  // The program ends without the report's destruction: a last try for the log records that wait.
  void FlushLog() { log_.Flush(); }

 private:
  ReportPlatform os_;
  const platform::CheckBoxes& options_;
  platform::EventList& list_;
  EventLog log_;
  EventSink* sink_ = nullptr;
};

}  // namespace tolvane::monitor
