// The process list, the thread lists and the hung-thread test, read from a /proc tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/hang_tracker.h"
#include "platform/linux/monotonic_clock.h"
#include "platform/linux/numeric_dir.h"
#include "platform/linux/proc_stat.h"
#include "platform/linux/stat_file_cache.h"
#include "platform/process_list.h"

namespace tolvane::platform::linux_os {

// Reads the processes and threads of the /proc tree at root (normally "/proc"; tests point it at
// a folder of their own). A process is a thread-group leader that is neither a kernel thread nor
// a zombie; its name is the file name of its executable, or its command name when the
// executable cannot be read. A process that ends while the list is read is simply not listed.
//
// The three interfaces share one reader: the scan asks for a process, then probes that process's
// threads, so the stat line read for the process also answers the thread probe. Stat files stay
// open from one scan to the next, a thread's from one full listing of its process to the next
// (up to a budget of descriptors), buffers are kept between calls, and the steady state
// allocates nothing per process. Not thread-safe.
//
// The thread snapshot of a single-threaded process holds its one thread, whose state the
// process's stat line already told. A multi-threaded process has its threads listed in full
// (its task folder, then each thread's stat line) only at every kFullListingEvery-th scan, the
// scans where scan number + pid is a multiple of kFullListingEvery, so that the listings spread
// evenly over the scans. At the other scans its snapshot holds just the first thread (tid = pid,
// known from the process's stat line) and the threads of pid that the hang tracker remembers as
// stuck (normally none), whose stat lines alone are read: threads that were not stuck at their
// last full listing are left out. A stuck thread is thus probed at every scan from the listing
// that first finds it stuck until it leaves 'D' or ends, so its 5 s count and the
// once-per-episode report stay right. The price: a thread that becomes stuck is found within
// kFullListingEvery scans (2 s at a 500 ms tick) and reported hung 5 s after it was first found
// stuck, so at most 7 s after it became stuck.
class ProcFs {
 public:
  // A multi-threaded process has all its threads listed at one scan in this many.
  static constexpr uint32_t kFullListingEvery = 4;

  explicit ProcFs(std::string root = "/proc");
  // clock times how long a thread has been stuck; it must outlive this object. At most
  // max_kept_files stat files stay open between scans (0: every read opens its file anew).
  ProcFs(std::string root, MonotonicClock& clock, size_t max_kept_files = DefaultKeptFiles());
  ~ProcFs();
  ProcFs(const ProcFs&) = delete;
  ProcFs& operator=(const ProcFs&) = delete;

  platform::ProcessSnapshot& Processes() { return processes_; }
  platform::ThreadSnapshot& Threads() { return threads_; }
  platform::HungThreadTest& Hung() { return hung_; }

 private:
  class ProcessList final : public platform::ProcessSnapshot {
   public:
    explicit ProcessList(ProcFs& fs) : fs_(fs) {}
    bool Open() override;
    NextEntry Next(ProcessEntry* entry) override;
    void Close() override;

   private:
    ProcFs& fs_;
  };

  class ThreadList final : public platform::ThreadSnapshot {
   public:
    explicit ThreadList(ProcFs& fs) : fs_(fs) {}
    bool Open(uint32_t pid) override;
    NextEntry Next(ThreadEntry* entry) override;
    void Close() override;

   private:
    ProcFs& fs_;
  };

  class HangTest final : public platform::HungThreadTest {
   public:
    explicit HangTest(ProcFs& fs) : fs_(fs) {}
    // True when thread tid was in uninterruptible sleep ('D') at every probe for 5 s or more.
    bool IsHungThread(uint32_t tid) override;

   private:
    ProcFs& fs_;
  };

  // How the open thread snapshot delivers its threads.
  enum class ThreadMode {
    kClosed,
    kEnded,          // nothing (more) to deliver
    kFirstAndStuck,  // the first thread, then the threads of its process remembered as stuck
    kTaskDir,        // every thread in the task folder
  };

  // The stat line read last for a process: what the thread probe of that process needs.
  struct ProcessStat {
    bool valid = false;
    uint32_t pid = 0;
    char state = 0;
    int64_t num_threads = 0;
  };

  bool EnsureRoot();
  // Reads the stat line at path (relative to the root; key names it in the cache) and parses it.
  // Returns the errno of a failed read, EINVAL for a line that does not parse, 0 on success.
  int ReadStat(uint64_t key, const char* path, StatFields* fields);
  // Reads the target of process pid's exe link into link_buf_: its length, or -errno.
  ssize_t ReadExeLink(uint32_t pid);
  // The state of thread tid of the probed process, 0 when it cannot be read.
  char ThreadState(uint32_t tid);
  // Whether this scan lists all threads of multi-threaded process pid.
  bool IsFullListing(uint32_t pid) const { return (scan_ + pid) % kFullListingEvery == 0; }
  // In kFirstAndStuck: the next thread to deliver, 0 at the end.
  uint32_t NextFirstOrStuck();

  // "<id>/<leaf>" and "<pid>/task/<tid>/stat" in path_.
  const char* IdPath(uint32_t id, std::string_view leaf);
  const char* TaskStatPath(uint32_t pid, uint32_t tid);

  std::string root_;
  int root_fd_ = -1;
  SteadyClock steady_;
  HangTracker tracker_;
  StatFileCache stat_files_;

  NumericDir proc_dir_;
  NumericDir task_dir_;
  std::vector<char> stat_buf_;
  std::vector<char> link_buf_;
  std::string name_;
  char path_[64] = {};

  ProcessStat last_;
  // Counts the process snapshots. It wraps at 2^32, a multiple of kFullListingEvery, so each
  // process keeps its turn.
  uint32_t scan_ = 0;
  ThreadMode thread_mode_ = ThreadMode::kClosed;
  uint32_t thread_pid_ = 0;
  bool first_pending_ = false;
  uint32_t last_stuck_tid_ = 0;  // the stuck thread delivered last, 0 before the first
  // The state of the first thread of the probed process, read with its process's stat line.
  uint32_t known_tid_ = 0;
  char known_state_ = 0;
  bool known_valid_ = false;

  ProcessList processes_;
  ThreadList threads_;
  HangTest hung_;
};

}  // namespace tolvane::platform::linux_os
