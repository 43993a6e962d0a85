// The CPU time that all threads of a process have used, as a cheap sign that any of them ran.
#pragma once

#include <cstdint>
#include <optional>

namespace tolvane::platform::linux_os {

class ProcessCpuClock {
 public:
  virtual ~ProcessCpuClock() = default;
  // Nanoseconds of CPU time used by process pid's threads, those that have ended included; it
  // grows whenever any of them runs, and no thread changes its state without running. Nothing
  // when it cannot be read (the process has ended, or pid is not one this clock knows).
  virtual std::optional<uint64_t> Nanoseconds(uint32_t pid) = 0;
};

// The kernel's process CPU clocks (clock_gettime), which any user may read for any process of
// the caller's pid namespace. One system call, no descriptor, nothing written to format.
class KernelProcessCpuClock final : public ProcessCpuClock {
 public:
  std::optional<uint64_t> Nanoseconds(uint32_t pid) override;
};

}  // namespace tolvane::platform::linux_os
