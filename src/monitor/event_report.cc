// Report_Event: the list line, the beep for a start, and the log record of one change.
#include "monitor/event_report.h"

#include <cstdio>

#include "monitor/printable_name.h"

namespace tolvane::monitor {

namespace {

// Both tags are 7 characters wide, so the brackets of all lines stand in one column.
std::string_view Tag(EventKind kind) { return kind == EventKind::Start ? "<Start>" : "<Stop> "; }
std::string_view Kind_Field(EventKind kind) { return kind == EventKind::Start ? "Start" : "Stop"; }

void Append_Bracketed_Time(std::string& out, std::string_view time_stamp) {
  out.append(" [").append(time_stamp).append("] ");
}

}  // namespace

std::string Time_Stamp(const platform::LocalDateTime& t) {
  // The separators are "/" and ":" whatever the user's locale: readers of the log rely on it.
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string Format_Line(const Change_Event& event) {
  std::string line(Tag(event.kind));
  Append_Bracketed_Time(line, event.time_stamp);
  Append_Printable(line, event.name);
  return line;
}

std::string Format_Record(const Change_Event& event) {
  std::string record(Kind_Field(event.kind));
  record.push_back(',');
  Append_Bracketed_Time(record, event.time_stamp);
  record.push_back(',');
  Append_Printable(record, event.name);
  record.append("\r\n");
  return record;
}

Event_Report::Event_Report(ReportPlatform platform, const platform::CheckBoxes& options,
                           platform::EventList& list)
    : os_(platform),
      options_(options),
      list_(list),
      log_(platform.files, platform.folder, platform.diagnostics) {}

void Event_Report::Report_Event(EventKind kind, std::string_view name) {
  // One reading of the clock serves the line and the record alike.
  Report_Event_At(kind, name, os_.clock.Now());
}

void Event_Report::Report_Event_At(EventKind kind, std::string_view name,
                                   const platform::LocalDateTime& when) {
  const std::string stamp = Time_Stamp(when);
  const Change_Event event{kind, stamp, name};
  const std::string line = Format_Line(event);
  list_.AppendLine(line);
  if (sink_) sink_->Event_Reported(event, line);
  if (kind == EventKind::Start && platform::IsOn(options_, platform::Option::kBeep)) {
    os_.beeper.Beep();
  }
  if (platform::IsOn(options_, platform::Option::kLog)) log_.Append(Format_Record(event));
}

void Event_Report::Report_Text(std::string_view line) {
  list_.AppendLine(line);
  if (sink_) sink_->Note_Reported(line);
}

}  // namespace tolvane::monitor
