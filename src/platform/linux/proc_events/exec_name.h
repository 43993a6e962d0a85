// The name of a process read from its /proc folder at the moment it was seen to exec.
#pragma once

#include <cstdint>
#include <string>

#include "platform/linux/proc_name.h"

namespace tolvane::platform::linux_os {

// Writes into name the name under which the look lists process pid (see ProcessNamer::Name:
// the executable's file name, else argv[0]'s file name when it agrees with the command name,
// else the command name), read under proc_fd, normally /proc, with namer's buffers. A process
// that has already lost its executable is named by its command name from the stat line.
// Returns false, with name empty, when the process is gone or yields no name.
bool ReadExecName(int proc_fd, uint32_t pid, ProcessNamer& namer, std::string& name);

}  // namespace tolvane::platform::linux_os
