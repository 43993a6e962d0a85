// A program for the tests of the /proc look, to be copied under a name of the test's choosing:
//   look_program sleep SECONDS        sleeps, then ends
//   look_program nondumpable SECONDS  makes itself non-dumpable (and flips it back and forth)
//   look_program main-exits           its main thread ends at once; another thread runs until
//                                     standard input reaches its end, then the program ends
//   look_program vfork MILLISECONDS   stays in uninterruptible sleep (a vfork parent) while its
//                                     child sleeps that long before it runs /bin/true
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void SleepMs(long ms) {
  timespec time{ms / 1000, (ms % 1000) * 1'000'000};
  while (nanosleep(&time, &time) != 0) {
  }
}

void* ReadToEnd(void*) {
  char buffer[64];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  return nullptr;  // the last thread of the program: it ends with it
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const long value = argc > 2 ? std::atol(argv[2]) : 0;
  if (std::strcmp(argv[1], "sleep") == 0) {
    SleepMs(value * 1000);
    return 0;
  }
  if (std::strcmp(argv[1], "nondumpable") == 0) {
    for (long ms = 0; ms < value * 1000; ms += 150) {
      prctl(PR_SET_DUMPABLE, (ms / 150) % 4 == 3 ? 1 : 0);
      SleepMs(150);
    }
    return 0;
  }
  if (std::strcmp(argv[1], "main-exits") == 0) {
    pthread_t worker;
    if (pthread_create(&worker, nullptr, ReadToEnd, nullptr) != 0) return 1;
    pthread_exit(nullptr);
  }
  if (std::strcmp(argv[1], "vfork") == 0) {
    pid_t child = vfork();
    if (child == 0) {
      // Only system calls on the stack between vfork and exec.
      timespec time{value / 1000, (value % 1000) * 1'000'000};
      while (nanosleep(&time, &time) != 0) {
      }
      execl("/bin/true", "true", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (child < 0) return 1;
    int status = 0;
    waitpid(child, &status, 0);
    return 0;
  }
  return 2;
}
