// The memory that tolvane-console holds while it watches: its resident set after a few ticks.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The value in kB of a "Name:   123 kB" line of /proc/PID/status; -1 when there is none.
long StatusKb(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

// Whether the terminal mode takes the ending signals yet: it ignores SIGPIPE once it does.
bool Ready(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGPIPE - 1)) & 1;
    }
  }
  return false;
}

// Starts a copy of the program (portable, in a folder of its own, so its files stay there),
// lets it tick for ticks × 500 ms and reports its resident set (VmRSS) and its peak (VmHWM).
void BM_ConsoleResidentSet(benchmark::State& state, const char* program) {
  std::string folder = (fs::temp_directory_path() / "tolvane-rss-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path copy = fs::path(folder) / fs::path(program).filename();
  fs::copy_file(program, copy);
  long rss = 0, peak = 0;
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string path = copy.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
      state.SkipWithError("cannot start the program");
      break;
    }
    for (int i = 0; i < 200 && !Ready(pid); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500) * state.range(0));
    rss = StatusKb(pid, "VmRSS");
    peak = StatusKb(pid, "VmHWM");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  state.counters["VmRSS_kB"] = static_cast<double>(rss);
  state.counters["VmHWM_kB"] = static_cast<double>(peak);
  fs::remove_all(folder);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ConsoleResidentSet, tolvane_console, TOLVANE_CONSOLE_BINARY)
    ->Arg(6)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
