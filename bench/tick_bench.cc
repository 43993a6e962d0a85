// The cost of one tick of the monitoring over a scripted snapshot, and its heap allocations.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <string>
#include <vector>

#include "fakes/fake_process_events.h"
#include "fakes/monitor_rig.h"

namespace {

// Process names as a desktop has them: many distinct, some repeated, a few long.
std::vector<std::string> DesktopNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back(i % 7 == 0 ? "kworker-like-helper-process"
                               : "program-" + std::to_string(i % 211));
  }
  return names;
}

// A machine crowded with one program: the desktop's names, then extra processes of one name, as
// /proc lists a program's many children one after the other.
std::vector<std::string> CrowdNames(int extra) {
  std::vector<std::string> names = DesktopNames(300);
  names.insert(names.end(), static_cast<size_t>(extra), "tolvane_idle_processes");
  return names;
}

// Times ticks that find nothing new, once the name slots have settled (after a few hundred
// ticks: a long name may land in a short slot), and counts their allocations.
void TimeQuietTicks(benchmark::State& state, tolvane::fakes::MonitorRig& rig) {
  for (int i = 0; i < 500; ++i) rig.monitor.Tick();
  const long before = tolvane::bench::Allocations();
  for (auto _ : state) rig.monitor.Tick();
  state.counters["allocs/tick"] =
      benchmark::Counter(static_cast<double>(tolvane::bench::Allocations() - before) /
                         static_cast<double>(state.iterations()));
}

// Times ticks whose looks alternate between the lists a and b for as long as they run.
void TimeAlternatingTicks(benchmark::State& state, tolvane::fakes::MonitorRig& rig,
                          const std::vector<std::string>& a, const std::vector<std::string>& b) {
  rig.processes.cycling = true;
  rig.processes.PushNames(a);
  rig.processes.PushNames(b);
  for (auto _ : state) {
    rig.monitor.Tick();
    if (rig.list.lines.size() > 10000) rig.list.lines.clear();
  }
}

// Nothing starts or ends: the common tick, which should allocate nothing once warmed up.
void BM_QuietTick(benchmark::State& state) {
  tolvane::fakes::MonitorRig rig;
  rig.processes.PushNames(DesktopNames(static_cast<int>(state.range(0))));
  TimeQuietTicks(state, rig);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QuietTick)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

// The quiet tick over a crowd of processes of one name.
void BM_QuietCrowdTick(benchmark::State& state) {
  tolvane::fakes::MonitorRig rig;
  rig.processes.PushNames(CrowdNames(static_cast<int>(state.range(0))));
  TimeQuietTicks(state, rig);
}
BENCHMARK(BM_QuietCrowdTick)->Arg(8000);

// The quiet tick over the crowd with every program watched, no process event coming.
void BM_QuietEveryCrowdTick(benchmark::State& state) {
  tolvane::fakes::MonitorRig rig;
  tolvane::fakes::FakeProcessEvents events;
  rig.monitor.WatchBetween(events);
  rig.processes.PushNames(CrowdNames(static_cast<int>(state.range(0))));
  TimeQuietTicks(state, rig);
}
BENCHMARK(BM_QuietEveryCrowdTick)->Arg(8000);

// One program starts and one ends at every tick.
void BM_BusyTick(benchmark::State& state) {
  tolvane::fakes::MonitorRig rig;
  rig.options.Set(tolvane::platform::Option::kLog, tolvane::platform::kUnchecked);
  auto a = DesktopNames(static_cast<int>(state.range(0)));
  auto b = a;
  a.push_back("only-in-a");
  b.push_back("only-in-b");
  TimeAlternatingTicks(state, rig, a, b);
}
BENCHMARK(BM_BusyTick)->Arg(400);

// One program starts and one ends at every tick, among a crowd of processes of one name.
void BM_BusyCrowdTick(benchmark::State& state) {
  tolvane::fakes::MonitorRig rig;
  rig.options.Set(tolvane::platform::Option::kLog, tolvane::platform::kUnchecked);
  auto a = CrowdNames(static_cast<int>(state.range(0)));
  auto b = a;
  a[10] = "only-in-a";
  b[10] = "only-in-b";
  TimeAlternatingTicks(state, rig, a, b);
}
BENCHMARK(BM_BusyCrowdTick)->Arg(8000);

}  // namespace

BENCHMARK_MAIN();
