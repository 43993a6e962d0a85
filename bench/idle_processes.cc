// Forked sleepers with small thread stacks, killed with their parent.
#include "idle_processes.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace tolvane::bench {
namespace {

// Forks children one after another, each of which becomes a sleeper that never returns to the
// caller's code, and keeps their process ids for the destructor, which signals them all before it
// waits for the first.
[[noreturn]] void RunIdle(int threads, int wake_ms) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  // Starts at 1 because the child's first thread counts: 20 asks for 19 more.
  for (int i = 1; i < threads; ++i) {
    pthread_t thread;
    pthread_create(
        &thread, &attr,
        [](void*) -> void* {
          for (;;) pause();
        },
        nullptr);
  }
  if (wake_ms > 0) {
    // 1500 ms splits into 1 s and 500,000,000 ns, since tv_nsec must stay below a full second.
    const timespec every{wake_ms / 1000, (wake_ms % 1000) * 1'000'000L};
    for (;;) nanosleep(&every, nullptr);
  }
  for (;;) pause();
}

}  // namespace

IdleProcesses::IdleProcesses(int count, int threads_each, int wake_ms) {
  children_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    pid_t pid = fork();
    if (pid == 0) RunIdle(threads_each, wake_ms);
    if (pid > 0) children_.push_back(pid);
  }
  // Until every child has made its threads, the lists still change.
  sleep(count > 0 ? 1 + count / 4000 : 0);
}

IdleProcesses::~IdleProcesses() {
  for (pid_t pid : children_) kill(pid, SIGKILL);
  for (pid_t pid : children_) waitpid(pid, nullptr, 0);
}

}  // namespace tolvane::bench
