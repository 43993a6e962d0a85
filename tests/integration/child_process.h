// Real child processes for the tests that watch them: start one with its output in files, wait
// for it, read what it wrote, and wait until the watching program has looked.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace tolvane::child_process {

inline std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts argv with standard output to out and standard error to err (each unless empty; err the
// same file as out joins the output, in the order written), with the environment env (this
// process's when null). Returns the child's pid, -1 when it could not be started.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& out = {},
                   const std::filesystem::path& err = {},
                   const std::vector<std::string>* env = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!out.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (!err.empty() && !out.empty() && err == out) {
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else if (!err.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  if (env) {
    for (const auto& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env ? envp.data() : environ) !=
      0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The wait status of child pid; -1 for no child (never waits for just any child).
inline int Wait(pid_t pid) {
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  return status;
}

// Whether process pid has ended (also when it is left for its parent to reap).
inline bool Ended(pid_t pid) {
  const std::string stat = Read("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(')');  // the state follows the name and a blank
  if (name_end == std::string::npos || name_end + 2 >= stat.size()) return true;
  return stat[name_end + 2] == 'Z' || stat[name_end + 2] == 'X';
}

// Whether process pid takes SIGINT, SIGTERM and SIGHUP as the request to end: the terminal mode
// ignores SIGPIPE once it does, and its first tick comes half a second later.
inline bool TakesEndingSignals(pid_t pid) {
  std::istringstream status(Read("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGPIPE - 1))) != 0;
    }
  }
  return false;
}

// Polls until done() holds or limit passes: a loaded machine may be slow, so the limit is
// generous, and the wait ends as soon as the condition holds.
inline bool Eventually(const std::function<bool()>& done,
                       std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// Waits until a whole look of the watching program has passed that began after the call, its
// reports included, told by markers: copies of sleep in folder under names of their own, started
// one after another, each ended once the next runs, so that one of them runs at every moment.
// reported(name) tells whether a line of the marker name has come (its Start or its Stop).
//
// A marker's report comes from a look after the first, which only takes note of what runs, so
// from then on every program started is new to the program. The report of a marker started once
// an earlier marker's report has come belongs to a later look still, which began after the call:
// whatever ran or had happened before the call, that look has seen, and as the reports come in
// order, a line that it or an earlier look would have given is there by then, or will not come.
// False when no such report came within limit, or at once when process watcher (the watching
// program) has ended.
inline bool WaitForALook(const std::filesystem::path& folder, pid_t watcher,
                         const std::function<bool(const std::string&)>& reported,
                         std::chrono::seconds limit = std::chrono::seconds(60)) {
  static std::atomic<int> made{0};
  const std::filesystem::path sleep = folder / "tolvane-marker";
  std::error_code error;
  if (!std::filesystem::exists(sleep)) std::filesystem::copy_file("/bin/sleep", sleep, error);
  std::vector<std::string> names;  // the markers of this call, in the order they started
  size_t first_eligible = 0;       // the first that started after the last report seen
  int reports = 0;
  pid_t running = -1;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (reports < 2 && std::chrono::steady_clock::now() < end && !Ended(watcher)) {
    names.push_back("tvm" + std::to_string(getpid()) + "x" + std::to_string(made++));
    const std::filesystem::path marker = folder / names.back();
    std::filesystem::create_hard_link(sleep, marker, error);
    if (error) std::filesystem::copy_file(sleep, marker, error);
    const pid_t next = Spawn({marker.string(), "600"});
    if (running > 0) {
      kill(running, SIGKILL);
      Wait(running);
    }
    running = next;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (size_t i = first_eligible; i < names.size(); ++i) {
      if (reported(names[i])) {
        ++reports;
        first_eligible = names.size();
        break;
      }
    }
  }
  if (running > 0) {
    kill(running, SIGKILL);
    Wait(running);
  }
  return reports == 2;
}

}  // namespace tolvane::child_process
