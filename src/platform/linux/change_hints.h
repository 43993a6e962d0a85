// Which processes may have changed since the last look, where something follows every exec and
// end (the kernel's process events).
#pragma once

#include <cstdint>
#include <vector>

namespace tolvane::platform::linux_os {

class ChangeHints {
 public:
  virtual ~ChangeHints() = default;
  // Puts into *pids (emptied first), in any order, the processes told to have run another
  // program or ended since the last call. False when some may be missing (events were lost, or
  // more came than are kept), or before the first call: then every process must be read.
  virtual bool TakeChanged(std::vector<uint32_t>* pids) = 0;
};

}  // namespace tolvane::platform::linux_os
