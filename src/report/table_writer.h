// The report's table as aligned plain text for a terminal or a pipe, and as tab-separated values.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/pairing.h"

namespace tolvane::report {

// The number of different hosts among the tallies (a log file's records have none, "").
size_t HostCount(const std::vector<ProgramTally>& tallies);

// Keeps the first top tallies of each host (they come sorted by host); 0 keeps all.
void KeepTopPerHost(std::vector<ProgramTally>& tallies, size_t top);

// A length of time as "H:MM:SS", the hours as many as it takes.
std::string FormatLength(LocalSeconds seconds);

// One row per tally under a header: name, runs, total, longest, first start, last stop, and,
// when some program has them, the Starts whose end was not seen and the Stops whose start was
// not seen; with more than one host a host column first. The columns follow the display width
// of their widest text; numbers stand to the right.
std::string TextTable(const std::vector<ProgramTally>& tallies);

// The same rows as tab-separated values under the header "name runs total_s longest_s
// first_start last_stop" ("host" first with more than one host); lengths in seconds, times as
// the log writes them (empty for a program with no run).
std::string TsvTable(const std::vector<ProgramTally>& tallies);

}  // namespace tolvane::report
