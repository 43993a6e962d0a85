// What --every-program costs beside the plain half-second look: the process's CPU time per
// second of watching the real system, idle and while another process runs 1,000 execs a second.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_runtime.h"
#include "fakes/fake_ui.h"
#include "fakes/temp_folder.h"
#include "monitor/monitor.h"
#include "platform/linux/file_appender.h"
#include "platform/linux/local_clock.h"
#include "platform/linux/proc_events/connector.h"
#include "platform/linux/proc_events/every_program_driver.h"
#include "platform/linux/proc_events/every_program_thread.h"
#include "platform/linux/proc_fs.h"

// Runs a monitor on the real process list, with a fake window, beeper and diagnostics, through
// half-second ticks while a forked child may supply a steady load of short programs. When process
// events are asked for, a driver on its own thread calls back into the same monitor; its draining,
// ticking and hint changes take the mutex that the timed loop holds for each tick. CPU time and
// reported lines are then divided by the loop's wall time.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tolvane;
using Clock = std::chrono::steady_clock;

// A child process that runs copies of true under 64 names, rate execs a second, until it ends.
class ExecLoad {
 public:
  ExecLoad(const fs::path& folder, int rate) {
    if (rate == 0) return;
    std::vector<std::string> programs;
    for (int i = 0; i < 64; ++i) {
      programs.push_back((folder / ("tvbench" + std::to_string(i))).string());
      fs::copy_file("/bin/true", programs.back(), fs::copy_options::overwrite_existing);
    }
    pid_ = fork();
    // The parent leaves here, also after a failed fork; the child stays in the endless loop below
    // and never returns into the benchmark.
    if (pid_ != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // At 1000 a second this is 1,000,000 ns. The deadlines are absolute, so after a slow run the
    // following ones start without sleeping until the pace is caught up.
    const auto every = std::chrono::nanoseconds(1000000000 / rate);
    auto next = Clock::now();
    for (size_t i = 0;; ++i) {
      std::this_thread::sleep_until(next += every);
      char* argv[] = {programs[i % programs.size()].data(), nullptr};
      pid_t child = -1;
      if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) == 0) {
        waitpid(child, nullptr, 0);
      }
    }
  }
  ~ExecLoad() {
    // Without a load pid_ is still -1, as after a failed fork, and kill would take -1 as every
    // process it may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// User plus system time of all threads of this process, so the driver's thread counts and the
// load's child does not.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Each iteration is half a second of watching: one tick, and between ticks whatever the
// process events bring. Reported: CPU milliseconds a second, lines a second.
void BM_Watching(benchmark::State& state) {
  const bool every = state.range(0) != 0;
  const int rate = static_cast<int>(state.range(1));
  if (every && !platform::linux_os::HasNetAdmin()) {
    state.SkipWithError("the process events need CAP_NET_ADMIN");
    return;
  }
  fakes::TempFolder folder;
  // Made after the folder, so destroyed before it: the load has ended by the time its programs'
  // folder goes.
  ExecLoad load(folder.Path(), rate);

  platform::linux_os::ProcFs proc;
  platform::linux_os::LocalClock clock;
  fakes::FakeBeeper beeper;
  platform::linux_os::PosixFileAppender files;
  fakes::FakeFolder place;
  place.folder = folder.Path().string();
  fakes::FakeDiagnostics diagnostics;
  fakes::FakeCheckBoxes options;
  fakes::FakeEventList list;
  monitor::Monitor monitor(
      {proc.Processes(), proc.Threads(), proc.Hung(), clock, beeper, files, place, diagnostics},
      options, list);
  monitor.Reset();
  std::mutex one_at_a_time;
  // Destruction runs in reverse order, so the thread goes before the driver, and the driver before
  // the mutex and the monitor that its callbacks refer to.
  std::optional<platform::linux_os::EveryProgramDriver> driver;
  std::optional<platform::linux_os::EveryProgramThread> thread;
  if (every) {
    driver.emplace(platform::linux_os::EveryProgramWork{
        [&](platform::ProcessEvents& events) { monitor.WatchBetween(events); },
        [&] {
          std::lock_guard lock(one_at_a_time);
          monitor.DrainEvents();
        },
        [&] {
          std::lock_guard lock(one_at_a_time);
          monitor.Tick();
        },
        [&](platform::linux_os::ChangeHints* hints) {
          std::lock_guard lock(one_at_a_time);
          proc.UseHints(hints);
        }});
    // Any other source would be measured under the connector's label, so the run stops instead.
    if (driver->Start(diagnostics) != platform::linux_os::EventSourceChoice::Way::kConnector) {
      state.SkipWithError(driver->Told().c_str());
      return;
    }
    thread.emplace(*driver);
  }
  monitor.Tick();  // the baseline
  const double cpu_before = CpuSeconds();
  const auto wall_before = Clock::now();
  size_t reported = 0;
  auto next = Clock::now();
  for (auto _ : state) {
    std::this_thread::sleep_until(next += std::chrono::milliseconds(500));
    std::lock_guard lock(one_at_a_time);
    monitor.Tick();
    reported += list.lines.size();
    // Without this the next pass would count the same lines again.
    list.lines.clear();
    list.lines.shrink_to_fit();
  }
  const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
  // Twelve passes last about 6 s; 0.06 s of CPU in them gives 10.
  state.counters["cpu_ms_per_s"] = (CpuSeconds() - cpu_before) * 1000 / wall;
  state.counters["reported_per_s"] = static_cast<double>(reported) / wall;
  state.counters["processes"] = static_cast<double>(
      monitor.Between() ? monitor.Between()->Processes() : monitor.Detector().Proc_Old().Count());
}

BENCHMARK(BM_Watching)
    ->ArgNames({"every", "execs_per_s"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
