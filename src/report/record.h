// One Start or Stop as read back from the log or from the journal.
#pragma once

#include <string>
#include <string_view>

#include "monitor/monitor_types.h"
#include "report/local_time.h"

namespace tolvane::report {

using monitor::EventKind;

// The views point into the line read, or into the reader's own buffers; they last until the next
// line is read.
struct Record {
  EventKind kind = EventKind::Start;
  LocalSeconds time = 0;
  std::string_view name;  // as shown: control characters written "\xHH"
  std::string_view host;  // empty for a log file, which names no host
};

// What became of one line of input.
enum class LineResult {
  kRecord,    // a Start or a Stop
  kNoRecord,  // a line that tells no event (a blank line, a journal entry of another kind)
  kMalformed,
};

}  // namespace tolvane::report
