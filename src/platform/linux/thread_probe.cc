// Thread snapshots of one process at a time, read only where something ran, and the hang test.
#include "platform/linux/thread_probe.h"

#include <cerrno>

namespace tolvane::platform::linux_os {
namespace {

// Whether a failed read means the process (or thread) is gone rather than unreadable.
bool IsGone(int error) { return error == ENOENT || error == ESRCH; }

}  // namespace

void ThreadProbe::BeginRound(uint32_t scan) {
  scan_ = scan;
  current_ = nullptr;
  tracker_.BeginRound();
}

Status ThreadProbe::Open(uint32_t pid) {
  Close();
  if (const int error = tree_.EnsureRoot(); error != 0) return Status::FromErrno(error);
  const ProbedProcess* known = current_ != nullptr && current_->pid == pid ? current_ : nullptr;
  int64_t num_threads = 0;
  bool changed = true;
  if (known != nullptr) {
    num_threads = known->num_threads;
    first_state_ = known->state;
    changed = known->changed;
  } else {
    StatFields fields;
    int error = tree_.ReadProcessStat(pid, &fields);
    if (error != 0) {
      if (!IsGone(error)) return Status::FromErrno(error);
      mode_ = Mode::kEnded;  // ended since it was listed: no threads
      return Status::Ok();
    }
    num_threads = fields.num_threads;
    first_state_ = fields.state;
  }
  pid_ = pid;
  threads_unchanged_ = !changed;
  // A full listing is due at the process's turn, unless none of its threads has run since the
  // last one.
  const bool remembered = known != nullptr && known->listed_valid != nullptr;
  const bool listing_due =
      num_threads > 1 && IsTurn(pid) &&
      (!remembered || !known->cpu || !*known->listed_valid || *known->cpu != *known->cpu_listed);
  if (!listing_due) {
    mode_ = Mode::kFirstAndStuck;
    first_pending_ = true;
    last_stuck_tid_ = 0;
    return Status::Ok();
  }
  int error = tree_.ReadTaskIds(pid, &task_ids_);
  if (error != 0) {
    if (!IsGone(error)) return Status::FromErrno(error);
    mode_ = Mode::kEnded;
    return Status::Ok();
  }
  if (remembered) {
    *known->listed_valid = known->cpu.has_value();
    *known->cpu_listed = known->cpu.value_or(0);
  }
  mode_ = Mode::kListed;
  next_task_ = 0;
  return Status::Ok();
}

platform::NextEntry ThreadProbe::Next(platform::ThreadEntry* entry) {
  switch (mode_) {
    case Mode::kClosed:
      return platform::NextEntry::kFailed;
    case Mode::kEnded:
      return platform::NextEntry::kEnd;
    case Mode::kFirstAndStuck: {
      uint32_t tid = NextFirstOrStuck();
      if (tid == 0) return platform::NextEntry::kEnd;
      *entry = platform::ThreadEntry{tid, pid_};
      return platform::NextEntry::kEntry;
    }
    case Mode::kListed:
      break;
  }
  if (next_task_ >= task_ids_.size()) return platform::NextEntry::kEnd;
  *entry = platform::ThreadEntry{task_ids_[next_task_++], pid_};
  return platform::NextEntry::kEntry;
}

void ThreadProbe::Close() {
  mode_ = Mode::kClosed;
  first_pending_ = false;
  threads_unchanged_ = false;
  // Outside a scan, nothing is kept that the budget does not allow.
  tree_.ReleaseRoot();
}

bool ThreadProbe::IsHungThread(uint32_t tid) {
  return tracker_.Probe(pid_, tid, ThreadState(tid) == 'D');
}

uint32_t ThreadProbe::NextFirstOrStuck() {
  if (first_pending_) {
    first_pending_ = false;
    return pid_;
  }
  uint32_t tid = tracker_.NextStuckThread(pid_, last_stuck_tid_);
  if (tid == pid_) tid = tracker_.NextStuckThread(pid_, tid);  // delivered first
  last_stuck_tid_ = tid;
  if (tid == 0) mode_ = Mode::kEnded;
  return tid;
}

char ThreadProbe::ThreadState(uint32_t tid) {
  if (tid == pid_) return first_state_;
  // Delivered between full listings, a thread was stuck at its last read; it cannot have left
  // 'D' without running.
  if (threads_unchanged_ && mode_ == Mode::kFirstAndStuck) return 'D';
  if (tree_.EnsureRoot() != 0) return 0;
  StatFields fields;
  return tree_.ReadThreadStat(pid_, tid, &fields) == 0 ? fields.state : 0;
}

}  // namespace tolvane::platform::linux_os
