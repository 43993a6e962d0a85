// The OS's stream of process events between two looks: execs, new processes and ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/runtime.h"

namespace tolvane::platform {

enum class ProcessEventKind {
  kExec,  // process pid now runs the executable `name`
  kFork,  // process pid was made by process parent and runs what the parent ran
  kExit,  // process pid ended
};

// One process event, with the local time at which it happened.
struct ProcessEvent {
  ProcessEventKind kind = ProcessEventKind::kExec;
  uint32_t pid = 0;
  uint32_t parent = 0;  // kFork only
  LocalDateTime when;
  // kExec only: the executable's file name byte-exact, read when the exec was seen; empty when
  // the process was gone before it could be named. Valid until the next call of Next.
  std::string_view name;
};

class ProcessEvents {
 public:
  virtual ~ProcessEvents() = default;

  // Delivers the oldest waiting event without blocking and returns true; false when none waits.
  virtual bool Next(ProcessEvent* event) = 0;

  // The number of execs that were lost before they could be delivered (a full queue), counted
  // since the last call, whether other events were lost too, and whether the OS itself dropped
  // some, with their number as far as it tells (dropped). Taking the losses sets them back.
  struct Losses {
    uint64_t execs = 0;
    bool any = false;
    bool os_dropped = false;
    uint64_t dropped = 0;
  };
  virtual Losses TakeLosses() = 0;
};

}  // namespace tolvane::platform
