// The reference scan as a program of its own, for running beside tolvane: every 500 ms one
// comm-only scan of /proc (or, given "floor", the listing of /proc alone) until SIGTERM; the
// number of scans made so far goes to standard output on SIGUSR1 and at the end, one line each.
#include <fcntl.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comm_only_scan.h"

namespace {
volatile sig_atomic_t ended = 0;
volatile sig_atomic_t asked = 0;
}  // namespace

int main(int argc, char** argv) {
  const bool floor_only = argc > 1 && std::strcmp(argv[1], "floor") == 0;
  signal(SIGTERM, [](int) { ended = 1; });
  signal(SIGUSR1, [](int) { asked = 1; });
  int root_fd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_fd < 0) return 1;
  tolvane::platform::linux_os::NumericDir dir;
  std::vector<std::string> names;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  long scans = 0;
  while (!ended) {
    if (floor_only) {
      tolvane::bench::ListOnlyScan(dir, root_fd);
    } else {
      tolvane::bench::CommOnlyScan(dir, root_fd, names);
    }
    ++scans;
    next.tv_nsec += 500'000'000;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    if (asked) {
      asked = 0;
      std::printf("%ld\n", scans);
      std::fflush(stdout);
    }
  }
  std::printf("%ld\n", scans);
  return 0;
}
