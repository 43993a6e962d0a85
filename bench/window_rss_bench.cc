// Resident memory of the window mode beside a bare Qt window with one list box, each run on the
// display in $DISPLAY for the same settling time (past the window mode's wait for a tray, so both
// windows are on the screen). Run through bench/window_rss.sh, which brings its own X server.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

// Seconds each program runs before its memory is read (TOLVANE_RSS_SETTLE_S, default 12).
int SettleSeconds() {
  const char* text = std::getenv("TOLVANE_RSS_SETTLE_S");
  const int seconds = text ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 12;
}

// VmRSS of process pid in kB, 0 when it cannot be read.
double ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6);
  }
  return 0;
}

// Runs program in a folder of its own for the settling time and answers its resident memory.
double RunAndMeasure(const std::string& program) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tolvane-rss-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path copy = folder / std::filesystem::path(program).filename();
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const std::string path = copy.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  double kb = 0;
  if (spawned == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(SettleSeconds()));
    kb = ResidentKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  std::filesystem::remove_all(folder);
  return kb;
}

void BM_WindowModeResidentMemory(benchmark::State& state) {
  double window_kb = 0;
  double bare_kb = 0;
  for (auto _ : state) {
    window_kb = RunAndMeasure(TOLVANE_PROGRAM);
    bare_kb = RunAndMeasure(BARE_LIST_WINDOW);
  }
  if (window_kb == 0 || bare_kb == 0) {
    state.SkipWithError("a program did not run (is DISPLAY set?)");
    return;
  }
  state.counters["tolvane_kB"] = window_kb;
  state.counters["bare_list_window_kB"] = bare_kb;
  state.counters["ratio"] = window_kb / bare_kb;  // the goal: at most 1.2
}
BENCHMARK(BM_WindowModeResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
