// Idle child processes that make the process list longer for as long as they are kept.
#pragma once

#include <sys/types.h>

#include <vector>

namespace tolvane::bench {

class IdleProcesses {
 public:
  // Forks count children, each with threads_each threads (itself included) that sleep until it
  // is killed. The children die with their parent.
  IdleProcesses(int count, int threads_each);
  // Kills and reaps the children.
  ~IdleProcesses();
  IdleProcesses(const IdleProcesses&) = delete;
  IdleProcesses& operator=(const IdleProcesses&) = delete;

  int Count() const { return static_cast<int>(children_.size()); }

 private:
  std::vector<pid_t> children_;
};

}  // namespace tolvane::bench
