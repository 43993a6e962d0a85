// Report_Event: the list line, the beep for a start, and the log record of one change.
#include "monitor/event_report.h"

#include <cstdio>

#include "monitor/printable_name.h"

namespace tolvane::monitor {

namespace {

// Both tags are 7 characters wide, so the brackets of all lines stand in one column.
std::string_view Tag(EventKind kind) { return kind == EventKind::Start ? "<Start>" : "<Stop> "; }
std::string_view KindField(EventKind kind) { return kind == EventKind::Start ? "Start" : "Stop"; }

void AppendBracketedTime(std::string& out, std::string_view time_stamp) {
  out.append(" [").append(time_stamp).append("] ");
}

}  // namespace

std::string TimeStamp(const platform::LocalDateTime& t) {
  // The separators are "/" and ":" whatever the user's locale: readers of the log rely on it.
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string FormatLine(const Change_Event& event) {
  std::string line(Tag(event.kind));
  AppendBracketedTime(line, event.time_stamp);
  AppendPrintable(line, event.name);
  return line;
}

std::string FormatRecord(const Change_Event& event) {
  std::string record(KindField(event.kind));
  record.push_back(',');
  AppendBracketedTime(record, event.time_stamp);
  record.push_back(',');
  AppendPrintable(record, event.name);
  record.append("\r\n");
  return record;
}

EventReport::EventReport(ReportPlatform platform, const platform::CheckBoxes& options,
                         platform::EventList& list)
    : os_(platform),
      options_(options),
      list_(list),
      log_(platform.files, platform.folder, platform.diagnostics) {}

void EventReport::Report_Event(EventKind kind, std::string_view name) {
  // One reading of the clock serves the line and the record alike.
  Report_Event_At(kind, name, os_.clock.Now());
}

void EventReport::Report_Event_At(EventKind kind, std::string_view name,
                                  const platform::LocalDateTime& when) {
  const std::string stamp = TimeStamp(when);
  const Change_Event event{kind, stamp, name};
  const std::string line = FormatLine(event);
  list_.AppendLine(line);
  if (sink_) sink_->EventReported(event, line);
  if (kind == EventKind::Start && platform::IsOn(options_, platform::Option::kBeep)) {
    os_.beeper.Beep();
  }
  if (platform::IsOn(options_, platform::Option::kLog)) log_.Append(FormatRecord(event));
}

void EventReport::ReportText(std::string_view line) {
  list_.AppendLine(line);
  if (sink_) sink_->NoteReported(line);
}

}  // namespace tolvane::monitor
