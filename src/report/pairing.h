// Runs made from each program's Starts and Stops, and the sums of the report's table.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "report/record.h"

namespace tolvane::report {

// The times reported: from since up to, not including, until.
struct Period {
  LocalSeconds since = std::numeric_limits<LocalSeconds>::min();
  LocalSeconds until = std::numeric_limits<LocalSeconds>::max();
};

// A run, or the part of it inside the period.
struct Run {
  LocalSeconds start = 0;
  LocalSeconds stop = 0;
};

constexpr LocalSeconds kNoTime = std::numeric_limits<LocalSeconds>::min();

// One program (of one host) in the period.
struct ProgramTally {
  std::string host;
  std::string name;
  int64_t runs = 0;
  LocalSeconds total = 0;    // while at least one run went on, overlapping runs counted once
  LocalSeconds longest = 0;  // the longest run
  LocalSeconds first_start = kNoTime;
  LocalSeconds last_stop = kNoTime;
  int64_t end_not_seen = 0;    // Starts whose Stop never came
  int64_t start_not_seen = 0;  // Stops that found no Start to end
  // Kept for the page, when asked for: the runs in the order they ended, and the times of the
  // Starts and Stops that made no run.
  std::vector<Run> kept_runs;
  std::vector<LocalSeconds> kept_open_starts;
  std::vector<LocalSeconds> kept_lone_stops;
};

// Pairs the records of each name (of each host) as they come, in one pass: a Stop ends the
// latest Start of the same name that is still open, so instances that overlap are counted one by
// one, and a Start left open by a Tolvane that ended does not take the Stop of a later run.
// A Start that nothing ends, and a Stop that finds no open Start, make no run. A run that
// crosses a bound of the period counts with its part inside. Memory grows with the number of
// names and of Starts open at one time, not with the records, unless the runs are kept.
class Pairing {
 public:
  explicit Pairing(Period period = {}, bool keep_runs = false)
      : period_(period), keep_runs_(keep_runs) {}

  void Add(const Record& record);

  // The tallies of every program that has a run or a Start or Stop without one in the period,
  // by host, then the longest total first (then the most runs, then the name). The Starts still
  // open end nothing; the pairing is over.
  std::vector<ProgramTally> Finish();

 private:
  struct OpenStart {
    LocalSeconds start;
    LocalSeconds covered;  // the time of the runs that began and ended while it was open
  };
  struct NameState {
    ProgramTally tally;
    std::vector<OpenStart> open;
  };
  // A slot of the open-addressing index of the states: the hash of host and name, and the
  // state's place plus one (0: a free slot). Small enough for the whole index to stay in cache.
  struct Slot {
    uint64_t hash = 0;
    uint32_t state = 0;
  };

  NameState& StateOf(const Record& record);
  void Grow();
  void EndRun(ProgramTally& tally, std::vector<OpenStart>& open, LocalSeconds stop);
  bool InPeriod(LocalSeconds time) const { return time >= period_.since && time < period_.until; }

  Period period_;
  bool keep_runs_;
  std::vector<Slot> slots_ = std::vector<Slot>(1024);  // a power of two, at most half full
  std::vector<NameState> states_;
};

}  // namespace tolvane::report
