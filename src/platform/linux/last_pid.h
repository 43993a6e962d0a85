// The last pid the kernel handed out, and the pids handed out between two readings of it.
#pragma once

#include <cstdint>

namespace tolvane::platform::linux_os {

// The kernel hands out pids in turn, each the next free one after the last, going round past the
// highest (pid_max). It tells the last one given in this pid namespace in
// <proc>/sys/kernel/ns_last_pid, and in the last field of <proc>/loadavg; a container's /proc may
// tell neither.
//
// The last pid given, read relative to the /proc tree's descriptor proc_fd; 0 when it is not told.
uint32_t ReadLastPid(int proc_fd);
// The same from ns_last_pid alone, which the kernel itself keeps for the namespace: a FUSE file
// laid over a container's loadavg may tell another number there.
uint32_t ReadNsLastPid(int proc_fd);
// The highest pid plus one (<proc>/sys/kernel/pid_max); fallback when it is not told.
uint32_t ReadPidMax(int proc_fd, uint32_t fallback);

// The pids handed out after the reading previous up to the reading last: previous + 1 to last, or,
// when they went round, previous + 1 to pid_max - 1 and then 1 to last.
struct NewPids {
  uint32_t previous = 0;
  uint32_t last = 0;
  bool wrapped = false;
  uint64_t count = 0;
};
NewPids NewPidsSince(uint32_t previous, uint32_t last, uint32_t pid_max);

}  // namespace tolvane::platform::linux_os
