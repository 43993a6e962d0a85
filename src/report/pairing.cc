// Pairing: a stack of open Starts per name, and the covered time passed down as runs end.
#include "report/pairing.h"

#include <algorithm>
#include <tuple>

namespace tolvane::report {

namespace {

// FNV-1a over the host, a separating byte and the name.
uint64_t HashOf(std::string_view host, std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325u;
  const auto add = [&](std::string_view text) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  };
  add(host);
  hash = (hash ^ 0xFFu) * 0x100000001b3u;
  add(name);
  return hash ^ (hash >> 29);
}

}  // namespace

Pairing::NameState& Pairing::StateOf(const Record& record) {
  const uint64_t hash = HashOf(record.host, record.name);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.state == 0) {
      slot = {hash, static_cast<uint32_t>(states_.size() + 1)};
      NameState& state = states_.emplace_back();
      state.tally.host = record.host;
      state.tally.name = record.name;
      if (states_.size() * 2 > slots_.size()) {
        Grow();
        return states_.back();
      }
      return state;
    }
    if (slot.hash == hash) {
      NameState& state = states_[slot.state - 1];
      if (state.tally.name == record.name && state.tally.host == record.host) return state;
    }
  }
}

void Pairing::Grow() {
  std::vector<Slot> slots(slots_.size() * 2);
  const size_t mask = slots.size() - 1;
  for (const Slot& slot : slots_) {
    if (slot.state == 0) continue;
    size_t at = slot.hash & mask;
    while (slots[at].state != 0) at = (at + 1) & mask;
    slots[at] = slot;
  }
  slots_.swap(slots);
}

void Pairing::Add(const Record& record) {
  NameState& state = StateOf(record);
  if (record.kind == EventKind::Start) {
    state.open.push_back({record.time, 0});
    return;
  }
  if (!state.open.empty()) return EndRun(state.tally, state.open, record.time);
  if (InPeriod(record.time)) {
    ++state.tally.start_not_seen;
    if (keep_runs_) state.tally.kept_lone_stops.push_back(record.time);
  }
}

void Pairing::EndRun(ProgramTally& tally, std::vector<OpenStart>& open, LocalSeconds stop) {
  const OpenStart ended = open.back();
  open.pop_back();
  // A clock set back while the program ran gives a run of no length, not a negative one.
  const LocalSeconds start = ended.start, end = std::max(stop, ended.start);
  const LocalSeconds from = std::max(start, period_.since), to = std::min(end, period_.until);
  LocalSeconds covered = 0;
  if (from < to || (start == end && InPeriod(start))) {
    covered = to - from;
    ++tally.runs;
    tally.longest = std::max(tally.longest, covered);
    if (tally.first_start == kNoTime || from < tally.first_start) tally.first_start = from;
    tally.last_stop = std::max(tally.last_stop, to);
    if (keep_runs_) tally.kept_runs.push_back({from, to});
  }
  // The runs inside this one are covered by it; its own time goes to the Start below it, or,
  // when none is open, into the total.
  if (open.empty()) {
    tally.total += covered;
  } else {
    open.back().covered += covered;
  }
}

std::vector<ProgramTally> Pairing::Finish() {
  std::vector<ProgramTally> tallies;
  tallies.reserve(states_.size());
  for (NameState& state : states_) {
    ProgramTally& tally = state.tally;
    for (const OpenStart& open : state.open) {
      tally.total += open.covered;
      if (open.start >= period_.until) continue;
      ++tally.end_not_seen;
      if (keep_runs_) tally.kept_open_starts.push_back(std::max(open.start, period_.since));
    }
    state.open.clear();
    if (tally.runs == 0 && tally.end_not_seen == 0 && tally.start_not_seen == 0) continue;
    tallies.push_back(std::move(tally));
  }
  states_.clear();
  slots_.assign(1024, Slot{});
  std::sort(tallies.begin(), tallies.end(), [](const ProgramTally& a, const ProgramTally& b) {
    return std::tie(a.host, b.total, b.runs, a.name) < std::tie(b.host, a.total, a.runs, b.name);
  });
  return tallies;
}

}  // namespace tolvane::report
