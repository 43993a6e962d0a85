// The report as one self-contained HTML page: a timeline per day with a bar for each run, and
// the table under it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/pairing.h"

namespace tolvane::report {

struct PageOptions {
  // The rows of each day's timeline: its busiest programs; the others share one row, "other".
  size_t timeline_rows = 20;
  // Said under the title: where the records came from.
  std::string source;
};

// The page for tallies whose runs were kept. It needs no network and no script: each bar is an
// element of class "run" (the days after the first of a run that crosses midnight add bars of
// class "run more"), its hover text the name, start, stop and length; a Start whose end was not
// seen and a Stop whose start was not seen are marks of class "mark". With more than one host a
// section per host. Light and dark by the reader's choice; the rows fold under their names on a
// narrow screen. Names that are no valid UTF-8 show their bytes as "\xHH".
std::string HtmlPage(const std::vector<ProgramTally>& tallies, const PageOptions& options);

}  // namespace tolvane::report
