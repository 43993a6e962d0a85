// Keeps idle processes for a side-by-side run: idle_processes COUNT THREADS_EACH; they end with it.
#include <unistd.h>

#include <cstdlib>

#include "idle_processes.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  tolvane::bench::IdleProcesses idle(std::atoi(argv[1]), std::atoi(argv[2]));
  for (;;) pause();
}
