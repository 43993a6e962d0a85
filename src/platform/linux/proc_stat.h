// The fields of a /proc/PID/stat line that the scan and the hang probe use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane::platform::linux_os {

// The kernel's per-task flag of its own threads (field 9 of the stat line).
inline constexpr uint64_t kKernelThreadFlag = 0x00200000;

struct StatFields {
  std::string_view comm;    // the command name, byte-exact; points into the parsed text
  char state = 0;           // 'R', 'S', 'D', 'Z', ...
  uint64_t flags = 0;       // field 9
  int64_t num_threads = 0;  // field 20
  uint64_t start_time = 0;  // field 22: clock ticks after boot; with the pid, names one process
  // Field 26, where the program's code starts: it moves with each exec. 0 or 1 when the kernel
  // does not show it (to a reader without the right to trace the process), and 0 when the line
  // ends before it.
  uint64_t start_code = 0;

  bool IsKernelThread() const { return (flags & kKernelThreadFlag) != 0; }
  bool IsZombie() const { return state == 'Z'; }
};

// Parses "pid (comm) state ppid ... flags ... num_threads ...". The command name is the text
// between the first "(" and the last ")", since the name itself may hold either. Returns nothing
// when the text does not reach field 22 or a field is malformed.
std::optional<StatFields> ParseStat(std::string_view text);

}  // namespace tolvane::platform::linux_os
