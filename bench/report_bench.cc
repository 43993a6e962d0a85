// The report's reading and pairing of log records in memory: bytes a second, and the heap
// allocations per record once every name has been seen (the memory follows the names, not the
// records).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "allocation_counter.h"
#include "report/pairing.h"
#include "report/record_reader.h"

namespace {

// A day of records of names programs, a few of them busy, up to three instances each at a time.
std::string Log(int records, int names) {
  std::mt19937 random(19);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<int> open(names);
  std::string log;
  long second = 0;
  char line[96];
  for (int i = 0; i < records; ++i) {
    const int k = static_cast<int>(names * unit(random) * unit(random) * unit(random));
    const bool stop = open[k] > 0 && (open[k] >= 3 || unit(random) < 0.6);
    open[k] += stop ? -1 : 1;
    second += static_cast<long>(unit(random) * 2);
    std::snprintf(line, sizeof line, "%s, [2026/12/20 %02ld:%02ld:%02ld] ,program-%05d\r\n",
                  stop ? "Stop" : "Start", second / 3600 % 24, second / 60 % 60, second % 60, k);
    log += line;
  }
  return log;
}

void BM_ReadAndPair(benchmark::State& state) {
  const std::string log = Log(static_cast<int>(state.range(0)), 3000);
  long allocations = 0;
  for (auto _ : state) {
    tolvane::report::Pairing pairing;
    tolvane::report::RecordReader reader(pairing, [](const std::string&) {});
    reader.Begin("log");
    // The first half meets every name; the second half is what the counter sees.
    const size_t half = log.find('\n', log.size() / 2) + 1;
    reader.Feed(std::string_view(log).substr(0, half));
    const long before = tolvane::bench::Allocations();
    reader.Feed(std::string_view(log).substr(half));
    allocations += tolvane::bench::Allocations() - before;
    reader.End();
    benchmark::DoNotOptimize(pairing.Finish());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * log.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
  state.counters["allocs/record"] = benchmark::Counter(
      static_cast<double>(allocations) /
      (static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 2));
}
BENCHMARK(BM_ReadAndPair)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
