// Process CPU clocks read with clock_gettime.
#include "platform/linux/process_cpu_clock.h"

#include <time.h>

namespace tolvane::platform::linux_os {
namespace {

// The clock id of process pid's CPU clock, as the kernel encodes it (and as
// clock_getcpuclockid makes it, which would cost a second system call each time): the bitwise
// complement of the pid shifted left by 3, with the low bits 2 for the scheduler's exact count.
clockid_t ProcessClock(uint32_t pid) {
  return static_cast<clockid_t>((~static_cast<unsigned>(pid) << 3) | 2u);
}

}  // namespace

std::optional<uint64_t> KernelProcessCpuClock::Nanoseconds(uint32_t pid) {
  timespec time{};
  if (pid == 0 || pid > INT32_MAX || clock_gettime(ProcessClock(pid), &time) != 0) return {};
  return static_cast<uint64_t>(time.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(time.tv_nsec);
}

}  // namespace tolvane::platform::linux_os
