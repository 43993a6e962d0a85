// Keeps idle processes for a side-by-side run: idle_processes COUNT THREADS_EACH [WAKE_MS]; they
// end with it. With WAKE_MS each one wakes that often.
#include <unistd.h>

#include <cstdlib>

#include "idle_processes.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  tolvane::bench::IdleProcesses idle(std::atoi(argv[1]), std::atoi(argv[2]),
                                     argc == 4 ? std::atoi(argv[3]) : 0);
  for (;;) pause();
}
