// The process events the kernel dropped, told by gaps in its count of each CPU's events.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvane::platform::linux_os {

// The kernel numbers the process events of each CPU in turn (a 32-bit count that wraps) and
// stamps each with its CPU: an event whose number is not the one after the last seen from its
// CPU follows events that were dropped. A number far behind the expected one (a count set back)
// tells no drop.
class SequenceGaps {
 public:
  // CPUs beyond this are not followed.
  static constexpr uint32_t kMostCpus = 8192;

  // Takes the event numbered seq from cpu. Returns how many events of that CPU were dropped
  // before it: 0 for its first event, for the next one in turn, and for a CPU not followed.
  uint32_t Take(uint32_t cpu, uint32_t seq);

 private:
  static constexpr uint64_t kUnseen = ~uint64_t{0};
  // The number awaited next from each CPU (kUnseen before its first event).
  std::vector<uint64_t> next_;
};

}  // namespace tolvane::platform::linux_os
