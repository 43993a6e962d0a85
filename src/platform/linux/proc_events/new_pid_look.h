// A look between two ticks that reads only the processes made since the previous one, and tells
// the ends of those it saw through their pidfds: what changed, not what exists.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/linux/proc_events/event_queue.h"
#include "platform/linux/proc_name.h"
#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

// The kernel hands out pids in turn and tells the last one it gave (<proc>/sys/kernel/ns_last_pid,
// else the last field of <proc>/loadavg): the pids after the previous last one are the processes
// and threads made since. Each new process is read once (its name, as the look names it) and
// queued as an exec; it stays young for a few looks, in which it is read again, so that an exec
// that follows its fork is seen. With watch_exits, a pidfd per new process (pidfd_open), within
// a budget of descriptors, turns the descriptor Fd() readable when it ends, and Take queues its
// exit. Processes that were running before are left to the half-second looks.
class NewPidLook {
 public:
  // The most new pids one look reads; more mean a storm, which a whole look serves better.
  static constexpr uint32_t kMostNew = 1000;
  // How many looks a new process stays young, and the most young ones kept (the newest).
  static constexpr int kYoungLooks = 3;
  static constexpr size_t kMostYoung = 256;

  explicit NewPidLook(std::string proc_root = "/proc", bool watch_exits = true)
      : proc_root_(std::move(proc_root)), watch_exits_(watch_exits) {}
  NewPidLook(const NewPidLook&) = delete;
  NewPidLook& operator=(const NewPidLook&) = delete;

  // Opens the process folder and the epoll descriptor and takes the last pid given so far.
  // Returns an empty text on success, else why it cannot serve.
  std::string Start();

  // Readable when a watched process has ended, or a descriptor added by Watch is readable.
  int Fd() const { return epoll_fd_.get(); }
  // Adds fd (such as the inotify waker's) to what turns Fd() readable.
  bool Watch(int fd);

  // Reads the pids given since the last call and the young processes, and queues an exec for
  // each process that is new or runs a new program, stamped now. False when more than kMostNew
  // pids came: nothing is queued then, and a whole look must put the picture right.
  bool Look(time_t now);
  // Whether the last pid given is told: without it every Look asks for a whole look.
  bool TellsNewPids() const { return !untold_; }
  // Queues the exit of each watched process that has ended, stamped now. Returns whether the
  // descriptor added by Watch is readable.
  bool Take(time_t now);

  EventQueue& Events() { return queue_; }
  // The descriptors held for ends, at most Budget().
  size_t Watched() const { return watched_.size(); }
  size_t Budget() const { return budget_; }

 private:
  struct Young {
    uint32_t pid;
    int looks_left;
    std::string name;
  };

  // Reads process pid, new since the last look; queues its exec.
  void ReadNew(uint32_t pid, time_t now);
  // Whether pid is a process (a thread group's leader), from its status.
  bool IsProcess(uint32_t pid);
  // Opens a pidfd for pid and watches it; -2 for a thread, -1 when none could be had.
  int WatchEnd(uint32_t pid);

  std::string proc_root_;
  bool watch_exits_;
  EventQueue queue_;
  ProcessNamer namer_;
  std::string name_;
  UniqueFd proc_fd_;
  UniqueFd epoll_fd_;
  int other_fd_ = -1;  // the caller's, not closed here
  uint32_t last_ = 0;
  bool untold_ = false;
  uint32_t pid_max_ = 4194304;
  size_t budget_ = 0;
  std::unordered_map<uint32_t, UniqueFd> watched_;  // pidfd by pid
  std::vector<Young> young_;
};

}  // namespace tolvane::platform::linux_os
