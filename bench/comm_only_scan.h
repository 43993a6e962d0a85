// The references for the cost of a look: a scan that keeps nothing and reads only command names,
// and the floor under every look, the listing of /proc alone.
#pragma once

#include <string>
#include <vector>

#include "platform/linux/numeric_dir.h"

namespace tolvane::bench {

// One scan: lists /proc (root_fd) with getdents64, opens and reads each /proc/PID/comm, and sorts
// the names into names. Returns the number of names.
long CommOnlyScan(platform::linux_os::NumericDir& dir, int root_fd,
                  std::vector<std::string>& names);

// The floor: lists /proc (root_fd) with getdents64 and reads nothing else. Returns the number of
// process folders.
long ListOnlyScan(platform::linux_os::NumericDir& dir, int root_fd);

}  // namespace tolvane::bench
