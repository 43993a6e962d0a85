// The records of the CSV log: "Start, [YYYY/MM/DD hh:mm:ss] ,name" with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "report/record.h"

namespace tolvane::report {

// Reads one line of the log (with or without its line end) into record. The name is everything
// after the third field's comma, commas and blanks included. A line that is empty or only a
// line end tells nothing; every other line that is not such a record is malformed.
LineResult ParseLogLine(std::string_view line, Record& record, StampParser& stamps);

}  // namespace tolvane::report
