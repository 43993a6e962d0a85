// ParseLogLine: the fixed fields of a record, then the name as it stands.
#include "report/log_line.h"

namespace tolvane::report {

// Checks a line's fixed parts by position, has the shared StampParser read the time, and takes the
// rest as the name.
LineResult ParseLogLine(std::string_view line, Record& record, StampParser& stamps) {
  // The LF goes first, since the CR stands before it.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return LineResult::kNoRecord;
  size_t at;
  if (line.starts_with("Start,")) {
    record.kind = EventKind::Start, at = 6;
  } else if (line.starts_with("Stop,")) {
    record.kind = EventKind::Stop, at = 5;
  } else {
    return LineResult::kMalformed;
  }
  // " [" stamp "] ,"
  constexpr size_t kTimeField = 2 + 19 + 3;
  // The length is tested first. After "Start," the stamp is at 8 to 26, "] ," at 27, and the name
  // begins at 30.
  if (line.size() < at + kTimeField || line.compare(at, 2, " [") != 0 ||
      line.compare(at + 21, 3, "] ,") != 0) {
    return LineResult::kMalformed;
  }
  const std::optional<LocalSeconds> time = stamps.Parse(line.substr(at + 2, 19));
  if (!time) return LineResult::kMalformed;
  record.time = *time;
  record.name = line.substr(at + kTimeField);
  record.host = {};
  return LineResult::kRecord;
}

}  // namespace tolvane::report
