// The cost of one look at the real /proc (every process listed, each one's threads probed) beside
// the comm-only reference scan, over the same shapes of machine.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "comm_only_scan.h"
#include "idle_processes.h"
#include "platform/linux/numeric_dir.h"
#include "platform/linux/proc_fs.h"

namespace {

using tolvane::platform::NextEntry;
using tolvane::platform::ProcessEntry;
using tolvane::platform::ThreadEntry;
using tolvane::platform::linux_os::NumericDir;
using tolvane::platform::linux_os::ProcFs;

// A CPU clock that never answers: every look reads every process, as without the kernel's.
class NoCpuClock final : public tolvane::platform::linux_os::ProcessCpuClock {
 public:
  std::optional<uint64_t> Nanoseconds(uint32_t) override { return std::nullopt; }
};

// Lowers the soft limit of open files for its lifetime (not at all for 0).
class OpenFileLimit {
 public:
  explicit OpenFileLimit(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    if (limit == 0) return;
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

// One scan as the monitoring makes it: every process, each one's threads, each thread's hang test.
long ScanAndProbe(ProcFs& fs) {
  long processes = 0;
  if (!fs.Processes().Open().IsOk()) return 0;
  ProcessEntry process;
  while (fs.Processes().Next(&process) == NextEntry::kEntry) {
    ++processes;
    benchmark::DoNotOptimize(process.exe_name.data());
    if (!fs.Threads().Open(process.pid).IsOk()) continue;
    ThreadEntry thread;
    while (fs.Threads().Next(&thread) == NextEntry::kEntry) {
      if (thread.owner_pid == process.pid) {
        benchmark::DoNotOptimize(fs.Hung().IsHungThread(thread.tid));
      }
    }
    fs.Threads().Close();
  }
  fs.Processes().Close();
  return processes;
}

// Arguments: idle processes added, threads in each, the limit of open files (0: as it is),
// whether the kernel's CPU clocks spare the reads of processes that did not run, and how often
// each added process wakes (ms, 0: never).
void BM_ScanAndProbe(benchmark::State& state) {
  tolvane::bench::IdleProcesses extra(static_cast<int>(state.range(0)),
                                      static_cast<int>(state.range(1)),
                                      static_cast<int>(state.range(4)));
  OpenFileLimit limit(static_cast<rlim_t>(state.range(2)));
  NoCpuClock no_clock;
  tolvane::platform::linux_os::ProcFsSeams seams;
  if (state.range(3) == 0) seams.cpu = &no_clock;
  ProcFs fs("/proc", seams);
  // Names, buffers and kept files settle once every process has had its threads listed.
  for (uint32_t scan = 0; scan < 2 * ProcFs::kFullListingEvery; ++scan) ScanAndProbe(fs);
  long processes = 0;
  const long allocations_before = tolvane::bench::Allocations();
  for (auto _ : state) processes += ScanAndProbe(fs);
  const double scans = static_cast<double>(state.iterations());
  state.counters["processes"] = static_cast<double>(processes) / scans;
  state.counters["per_process"] = benchmark::Counter(
      static_cast<double>(processes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/scan"] =
      static_cast<double>(tolvane::bench::Allocations() - allocations_before) / scans;
  // Each kept /proc file holds about 4.6 KiB of kernel memory (its text's page, the seq_file and
  // the open file).
  state.counters["kept_files"] = static_cast<double>(fs.KeptFiles());
  state.counters["kernel_KiB"] = static_cast<double>(fs.KeptFiles()) * 4.6;
}
BENCHMARK(BM_ScanAndProbe)
    ->ArgNames({"extra", "threads", "nofile", "cpuclock", "wake"})
    ->Args({0, 1, 0, 1, 0})
    ->Args({2000, 1, 0, 1, 0})
    ->Args({2000, 1, 0, 0, 0})
    ->Args({2000, 1, 0, 1, 100})
    ->Args({8000, 1, 0, 1, 0})
    ->Args({8000, 1, 1024, 1, 0})
    ->Args({200, 20, 0, 1, 0})
    ->Args({200, 20, 0, 0, 0})
    ->Args({200, 40, 0, 1, 0})
    ->Unit(benchmark::kMicrosecond);

// Hints that always tell, in full, that nothing changed: the looks of --every-program as root on
// a machine where no program starts or ends.
class NothingChanged final : public tolvane::platform::linux_os::ChangeHints {
 public:
  bool TakeChanged(std::vector<uint32_t>* pids) override {
    pids->clear();
    return true;
  }
};

// The same scans told what changed (nothing). Arguments: idle processes added, threads in each.
void BM_ToldScanAndProbe(benchmark::State& state) {
  tolvane::bench::IdleProcesses extra(static_cast<int>(state.range(0)),
                                      static_cast<int>(state.range(1)), 0);
  NothingChanged hints;
  ProcFs fs("/proc");
  fs.UseHints(&hints);
  for (uint32_t scan = 0; scan < 2 * ProcFs::kFullListingEvery; ++scan) ScanAndProbe(fs);
  long processes = 0;
  for (auto _ : state) processes += ScanAndProbe(fs);
  state.counters["processes"] =
      static_cast<double>(processes) / static_cast<double>(state.iterations());
  state.counters["per_process"] = benchmark::Counter(
      static_cast<double>(processes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ToldScanAndProbe)
    ->ArgNames({"extra", "threads"})
    ->Args({8000, 1})
    ->Args({200, 20})
    ->Unit(benchmark::kMicrosecond);

// Arguments: idle processes added, threads in each, how often each wakes (ms, 0: never).
void BM_CommOnlyReference(benchmark::State& state) {
  tolvane::bench::IdleProcesses extra(static_cast<int>(state.range(0)),
                                      static_cast<int>(state.range(1)),
                                      static_cast<int>(state.range(2)));
  int root_fd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  NumericDir dir;
  std::vector<std::string> names;
  long processes = 0;
  for (auto _ : state) processes += tolvane::bench::CommOnlyScan(dir, root_fd, names);
  close(root_fd);
  state.counters["processes"] =
      static_cast<double>(processes) / static_cast<double>(state.iterations());
  state.counters["per_process"] = benchmark::Counter(
      static_cast<double>(processes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommOnlyReference)
    ->ArgNames({"extra", "threads", "wake"})
    ->Args({0, 1, 0})
    ->Args({2000, 1, 0})
    ->Args({2000, 1, 100})
    ->Args({8000, 1, 0})
    ->Args({200, 20, 0})
    ->Args({200, 40, 0})
    ->Unit(benchmark::kMicrosecond);

// The floor under every look: the listing of /proc alone. Arguments as for the comm scan.
void BM_ListingFloor(benchmark::State& state) {
  tolvane::bench::IdleProcesses extra(static_cast<int>(state.range(0)),
                                      static_cast<int>(state.range(1)),
                                      static_cast<int>(state.range(2)));
  int root_fd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  NumericDir dir;
  long processes = 0;
  for (auto _ : state) processes += tolvane::bench::ListOnlyScan(dir, root_fd);
  close(root_fd);
  state.counters["per_process"] = benchmark::Counter(
      static_cast<double>(processes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListingFloor)
    ->ArgNames({"extra", "threads", "wake"})
    ->Args({2000, 1, 100})
    ->Args({8000, 1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
