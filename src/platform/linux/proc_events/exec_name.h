// The name of a process read from its /proc folder at the moment it was seen to exec.
#pragma once

#include <cstdint>
#include <string>

namespace tolvane::platform::linux_os {

// Writes into name the file name of process pid's executable (the exe link under proc_fd,
// normally /proc, without its folders and without the kernel's mark of a deleted file), or,
// when the link cannot be read, its command name from the stat line. Returns false, with name
// empty, when the process is gone or yields neither.
bool Read_Exec_Name(int proc_fd, uint32_t pid, std::string& name);

}  // namespace tolvane::platform::linux_os
