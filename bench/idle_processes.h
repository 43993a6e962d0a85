// Idle child processes that make the process list longer for as long as they are kept.
#pragma once

#include <sys/types.h>

#include <vector>

namespace tolvane::bench {

class IdleProcesses {
 public:
  // Forks count children, each with threads_each threads (itself included) that sleep until it
  // is killed; with wake_ms above 0 each child's first thread wakes every wake_ms milliseconds
  // (a busy machine's many small timers) instead. The children die with their parent.
  IdleProcesses(int count, int threads_each, int wake_ms = 0);
  // Kills and reaps the children.
  ~IdleProcesses();
  IdleProcesses(const IdleProcesses&) = delete;
  IdleProcesses& operator=(const IdleProcesses&) = delete;

  int Count() const { return static_cast<int>(children_.size()); }

 private:
  std::vector<pid_t> children_;
};

}  // namespace tolvane::bench
