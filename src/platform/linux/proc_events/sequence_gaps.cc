// SequenceGaps: the number awaited next from each CPU.
#include "platform/linux/proc_events/sequence_gaps.h"

namespace tolvane::platform::linux_os {

uint32_t SequenceGaps::Take(uint32_t cpu, uint32_t seq) {
  if (cpu >= kMostCpus) return 0;
  if (cpu >= next_.size()) next_.resize(cpu + 1, kUnseen);
  const uint64_t expected = next_[cpu];
  next_[cpu] = static_cast<uint64_t>(seq) + 1;
  if (expected == kUnseen) return 0;
  const uint32_t gap = seq - static_cast<uint32_t>(expected);  // wraps with the kernel's count
  return gap < (1u << 30) ? gap : 0;
}

}  // namespace tolvane::platform::linux_os
