// The hung-thread probe over /proc: the thread snapshot of one process and the test of each thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/linux/hang_tracker.h"
#include "platform/linux/monotonic_clock.h"
#include "platform/linux/proc_tree.h"
#include "platform/process_list.h"

namespace tolvane::platform::linux_os {

// What the process list knows of the process it delivered last, handed to the probe of its
// threads so that nothing it has read is read again.
struct ProbedProcess {
  uint32_t pid = 0;
  int64_t num_threads = 0;
  char state = 0;  // its first thread's, from its stat line
  // Whether its CPU clock moved since its last look (or cannot be read), and the clock's value.
  bool changed = true;
  std::optional<uint64_t> cpu;
  // Its CPU time before its last full listing of threads, which the probe updates; null when
  // there is nothing remembered of it.
  bool* listed_valid = nullptr;
  uint64_t* cpu_listed = nullptr;
};

// The thread snapshot and the hang test of a ProcFs (see the cost and the timing there):
// - It always delivers the process's first thread (tid = pid), whose state its process's stat
//   line tells, and every thread of pid that the hang tracker remembers as stuck (normally none).
// - All threads of a multi-threaded process (its task folder, then each thread's stat line) are
//   listed only at one scan in kFullListingEvery, the process's turn (see IsTurn), and only when
//   its CPU clock moved since its last full listing.
// - Between reads, a stuck thread of a process whose clock has not moved is still stuck.
// Not thread-safe.
class ThreadProbe final : public platform::ThreadSnapshot, public platform::HungThreadTest {
 public:
  // A multi-threaded process has all its threads listed at one scan in this many.
  static constexpr uint32_t kFullListingEvery = 8;

  ThreadProbe(ProcTree& tree, MonotonicClock& clock) : tree_(tree), tracker_(clock) {}

  // A new process snapshot, numbered scan: threads not probed since the last one are forgotten.
  void BeginRound(uint32_t scan);
  // The process that the process list delivered last (nullptr: none); a probe of another pid
  // reads its stat line itself.
  void SetCurrent(const ProbedProcess* process) { current_ = process; }

  Status Open(uint32_t pid) override;
  platform::NextEntry Next(platform::ThreadEntry* entry) override;
  void Close() override;
  // True when thread tid was in uninterruptible sleep ('D') at every probe for 5 s or more.
  bool IsHungThread(uint32_t tid) override;
  // Whether a thread of process pid is remembered as stuck.
  bool HasStuck(uint32_t pid) const { return tracker_.NextStuckThread(pid, 0) != 0; }
  // Whether any thread is remembered as stuck.
  bool HasAnyStuck() const { return tracker_.Tracked() != 0; }

  // Turns together: every process has its turn at the same scans (the scan number a multiple of
  // kFullListingEvery), so that the scans in between read none of them; else the turns spread
  // evenly over the scans (scan number + pid a multiple of kFullListingEvery).
  void SetTurnsTogether(bool together) { together_ = together; }
  // Whether the open scan is process pid's turn: all its threads are listed (when it ran).
  bool IsTurn(uint32_t pid) const {
    return (together_ ? scan_ : scan_ + pid) % kFullListingEvery == 0;
  }
  // Whether the open scan is no process's turn (only with the turns together).
  bool IsNoOnesTurn() const { return together_ && scan_ % kFullListingEvery != 0; }

 private:
  // How the open thread snapshot delivers its threads.
  enum class Mode {
    kClosed,
    kEnded,          // nothing (more) to deliver
    kFirstAndStuck,  // the first thread, then the threads of its process remembered as stuck
    kListed,         // every thread of the task folder, read into task_ids_
  };

  // In kFirstAndStuck: the next thread to deliver, 0 at the end.
  uint32_t NextFirstOrStuck();
  // The state of thread tid of the probed process, 0 when it cannot be read.
  char ThreadState(uint32_t tid);

  ProcTree& tree_;
  HangTracker tracker_;
  const ProbedProcess* current_ = nullptr;
  // Counts the process snapshots. It wraps at 2^32, a multiple of kFullListingEvery, so each
  // process keeps its turn.
  uint32_t scan_ = 0;
  bool together_ = false;

  Mode mode_ = Mode::kClosed;
  uint32_t pid_ = 0;
  std::vector<uint32_t> task_ids_;
  size_t next_task_ = 0;
  bool first_pending_ = false;
  uint32_t last_stuck_tid_ = 0;  // the stuck thread delivered last, 0 before the first
  // The probed process's threads other than the first are as they were at their last read.
  bool threads_unchanged_ = false;
  // The state of the first thread of the probed process, read with its process's stat line.
  char first_state_ = 0;
};

}  // namespace tolvane::platform::linux_os
