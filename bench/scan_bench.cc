// The cost of one snapshot of the real /proc with every process's threads probed, per process.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include "allocation_counter.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/linux/numeric_dir.h"
#include "platform/linux/proc_fs.h"

namespace {

using tolvane::platform::NextEntry;
using tolvane::platform::ProcessEntry;
using tolvane::platform::ThreadEntry;
using tolvane::platform::linux_os::NumericDir;
using tolvane::platform::linux_os::ProcFs;

// Idle child processes, each with threads_each threads, that make the process list longer for
// the benchmark's duration.
class IdleProcesses {
 public:
  IdleProcesses(int count, int threads_each) {
    for (int i = 0; i < count; ++i) {
      pid_t pid = fork();
      if (pid == 0) RunIdle(threads_each);
      if (pid > 0) children_.push_back(pid);
    }
  }
  ~IdleProcesses() {
    for (pid_t pid : children_) kill(pid, SIGKILL);
    for (pid_t pid : children_) waitpid(pid, nullptr, 0);
  }

 private:
  [[noreturn]] static void RunIdle(int threads) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int i = 1; i < threads; ++i) {
      pthread_t thread;
      pthread_create(
          &thread, nullptr,
          [](void*) -> void* {
            for (;;) pause();
          },
          nullptr);
    }
    for (;;) pause();
  }

  std::vector<pid_t> children_;
};

// One scan as the monitoring makes it: every process, each one's threads, each thread's hang test.
long ScanAndProbe(ProcFs& fs) {
  long processes = 0;
  if (!fs.Processes().Open()) return 0;
  ProcessEntry process;
  while (fs.Processes().Next(&process) == NextEntry::kEntry) {
    ++processes;
    benchmark::DoNotOptimize(process.exe_name.data());
    if (!fs.Threads().Open(process.pid)) continue;
    ThreadEntry thread;
    while (fs.Threads().Next(&thread) == NextEntry::kEntry) {
      if (thread.owner_pid == process.pid)
        benchmark::DoNotOptimize(fs.Hung().IsHungThread(thread.tid));
    }
    fs.Threads().Close();
  }
  fs.Processes().Close();
  return processes;
}

// Arguments: idle processes added, threads in each, whether stat files stay open between scans.
void BM_ScanAndProbe(benchmark::State& state) {
  IdleProcesses extra(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  tolvane::platform::linux_os::SteadyClock clock;
  tolvane::platform::linux_os::ProcFsSeams seams;
  seams.clock = &clock;
  if (state.range(2) == 0) seams.max_kept_files = 0;
  ProcFs fs("/proc", seams);
  // Buffers, name capacity and kept files settle once every process has had its threads listed.
  for (uint32_t scan = 0; scan < ProcFs::kFullListingEvery; ++scan) ScanAndProbe(fs);
  long processes = 0;
  const long allocations_before = tolvane::bench::Allocations();
  for (auto _ : state) processes += ScanAndProbe(fs);
  const double scans = static_cast<double>(state.iterations());
  state.counters["processes"] = static_cast<double>(processes) / scans;
  state.counters["per_process"] = benchmark::Counter(
      static_cast<double>(processes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/scan"] =
      static_cast<double>(tolvane::bench::Allocations() - allocations_before) / scans;
}
BENCHMARK(BM_ScanAndProbe)
    ->ArgNames({"extra", "threads", "kept"})
    ->ArgsProduct({{0, 1000}, {1}, {0, 1}})
    ->Args({100, 16, 0})
    ->Args({100, 16, 1})
    ->Unit(benchmark::kMicrosecond);

// The reference: a stateless scan that reads nothing but each process's /proc/PID/comm.
long CommOnlyScan(NumericDir& dir, int root_fd, char* buffer, size_t size) {
  long processes = 0;
  if (dir.Open(root_fd, ".") != 0) return 0;
  uint32_t pid = 0;
  char path[32];
  while (dir.Next(&pid) == NumericDir::Step::kEntry) {
    std::snprintf(path, sizeof path, "%u/comm", pid);
    int fd = openat(root_fd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ssize_t n = read(fd, buffer, size);
    close(fd);
    if (n > 0) ++processes;
  }
  dir.Close();
  return processes;
}

// Arguments: idle processes added, threads in each.
void BM_CommOnlyReference(benchmark::State& state) {
  IdleProcesses extra(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int root_fd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  NumericDir dir;
  char buffer[64];
  long processes = 0;
  for (auto _ : state) processes += CommOnlyScan(dir, root_fd, buffer, sizeof buffer);
  close(root_fd);
  state.counters["processes"] =
      static_cast<double>(processes) / static_cast<double>(state.iterations());
  state.counters["per_process"] = benchmark::Counter(
      static_cast<double>(processes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommOnlyReference)
    ->ArgNames({"extra", "threads"})
    ->Args({0, 1})
    ->Args({1000, 1})
    ->Args({100, 16})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
