// The journal's entries as "journalctl -o json" prints them, one JSON object a line.
#pragma once

#include <string>
#include <string_view>

#include "report/record.h"

namespace tolvane::report {

// Reads the fields of the program's entries from one line: TOLVANE_EVENT ("Start" or "Stop"),
// TOLVANE_NAME, TOLVANE_TIME (the log's stamp) and _HOSTNAME. A field the journal holds as bytes
// that are no UTF-8 comes as an array of numbers and is read as those bytes. The name is shown
// with its control characters as "\xHH", as the log writes it. An entry without TOLVANE_EVENT
// (the program's other messages, other programs' entries) tells nothing; an entry with it but
// without a valid name or time, and a line that is no JSON object, are malformed.
class JournalLineParser {
 public:
  LineResult Parse(std::string_view line, Record& record);

 private:
  std::string event_, name_, time_, host_, shown_name_, shown_host_, value_;
};

}  // namespace tolvane::report
