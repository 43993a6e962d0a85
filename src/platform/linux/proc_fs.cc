// Process and thread lists over /proc: names kept per process, reads only where something ran.
#include "platform/linux/proc_fs.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/linux/last_pid.h"

namespace tolvane::platform::linux_os {
namespace {

constexpr uint32_t kNoId = 0;
// Room kept for processes first seen by one scan.
constexpr size_t kFreshKept = 256;
// The inode number of a folder that was not made out yet: it is looked at again at the next scan.
constexpr uint64_t kNotRecognized = 0;
// pid_max where the tree does not tell it: the kernel's highest on 64-bit systems.
constexpr uint32_t kPidMaxFallback = 4194304;

// Whether a failed read means the process (or thread) is gone rather than unreadable.
bool IsGone(int error) { return error == ENOENT || error == ESRCH; }

bool IsOutOfDescriptors(int error) { return ProcTree::IsOutOfDescriptors(error); }

// Whether a failed read says nothing of the process but that the system ran short (descriptors,
// memory) or was interrupted: a process skipped for that would show as a false end, so the
// listing as a whole fails instead.
bool IsShortage(int error) {
  return IsOutOfDescriptors(error) || error == ENOMEM || error == EAGAIN || error == EINTR;
}

// Whether the start of a process's code moved from before to now: only an exec moves it. 0 and 1
// say that the kernel did not show it.
bool IsExec(uint64_t before, uint64_t now) { return before > 1 && now > 1 && before != now; }

// Whether root is the /proc of this process's own pid namespace, whose pids its CPU clocks know.
bool IsOwnProc(const std::string& root) {
  if (root != "/proc") return false;
  char self[16];
  ssize_t n = readlink("/proc/self", self, sizeof self);
  uint32_t pid = 0;
  return n > 0 && ParseId(std::string(self, static_cast<size_t>(n)).c_str(), &pid) &&
         pid == static_cast<uint32_t>(getpid());
}

// The kept files' budget of a ProcFs over root: for this process's own /proc, the limit of
// open files is raised for them first.
size_t DefaultKeptFiles(const std::string& root) {
  if (IsOwnProc(root)) MakeRoomForKeptFiles();
  return KeptFileBudget();
}

size_t OpenFileLimit() {
  rlimit limit{};
  return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? static_cast<size_t>(limit.rlim_cur) : 0;
}

}  // namespace

ProcFs::ProcFs(std::string root, ProcFsSeams seams)
    : ProcFs(root, seams, seams.max_kept_files.value_or(DefaultKeptFiles(root))) {}

ProcFs::ProcFs(std::string root, ProcFsSeams seams, size_t max_kept_files)
    : cpu_(seams.cpu != nullptr ? seams.cpu
           : IsOwnProc(root)    ? &kernel_cpu_
                                : nullptr),
      diagnostics_(seams.diagnostics != nullptr ? *seams.diagnostics : stderr_),
      // A thread's stat file is read at one scan in kFullListingEvery: it stays open that long.
      tree_(std::move(root), max_kept_files, kFullListingEvery),
      probe_(tree_, seams.clock != nullptr ? *seams.clock : steady_),
      processes_(*this) {}

ProcFs::~ProcFs() = default;

int ProcFs::NameProcess(uint32_t pid, uint32_t tid, std::string_view comm, std::string* name) {
  std::string_view folder = tid == kNoId ? tree_.IdPath(pid, "") : tree_.TaskPath(pid, tid, "");
  return tree_.WithDescriptors([&] { return namer_.Name(tree_.RootFd(), folder, comm, name); });
}

int64_t ProcFs::LiveThread(uint32_t pid) {
  if (int error = tree_.ReadTaskIds(pid, &task_ids_); error != 0) return IsGone(error) ? 0 : -error;
  for (uint32_t tid : task_ids_) {
    if (tid == pid) continue;
    StatFields fields;
    int error = tree_.ReadThreadStat(pid, tid, &fields);
    if (IsShortage(error)) return -error;
    if (error == 0 && fields.state != 'Z' && fields.state != 'X') return tid;
  }
  return 0;
}

ProcFs::Known* ProcFs::Find(uint32_t pid) {
  auto it = std::lower_bound(known_.begin(), known_.end(), pid,
                             [](const Known& k, uint32_t id) { return k.pid < id; });
  return it != known_.end() && it->pid == pid ? &*it : nullptr;
}

int ProcFs::Recognize(Known& entry, uint32_t pid, uint64_t ino, const StatFields& stat) {
  entry.pid = pid;
  entry.ino = ino;
  entry.round = scan_;
  entry.start_time = stat.start_time;
  entry.listed_valid = false;
  if (stat.IsKernelThread()) {
    entry.kind = Kind::kKernelThread;
    return 0;
  }
  uint32_t tid = kNoId;
  if (stat.IsZombie()) {
    // Its main thread has ended; while another thread of it runs, so does the program.
    const int64_t live = stat.num_threads > 1 ? LiveThread(pid) : 0;
    if (live < 0) return static_cast<int>(-live);
    if (live == 0) {
      entry.kind = Kind::kEnded;
      return 0;
    }
    tid = static_cast<uint32_t>(live);
  }
  if (int error = NameProcess(pid, tid, stat.comm, &entry.name); error != 0) return error;
  entry.comm.assign(stat.comm);
  entry.kind = Kind::kProgram;
  return 0;
}

ProcFs::Known* ProcFs::Look(Known* known, uint32_t pid, uint64_t ino, bool listed, int* error) {
  if (known != nullptr) known->round = scan_;
  const bool same_folder = known != nullptr && known->ino == ino && ino != kNotRecognized;
  if (same_folder && (known->kind == Kind::kKernelThread || known->kind == Kind::kUnreadable)) {
    return nullptr;
  }
  if (!listed && same_folder && MayPassOver(*known)) {
    current_cpu_ = known->cpu_ns;
    current_changed_ = false;
    return known;
  }
  // Read before the stat line, so that whatever runs after it shows at the next look.
  current_cpu_ = cpu_ != nullptr ? cpu_->Nanoseconds(pid) : std::nullopt;
  if (!listed) {
    // No listing showed the pid: a clock that cannot be read says it is no process (any more).
    // Its stat line would not: a thread's id has one too.
    if (!current_cpu_) {
      if (known != nullptr) known->round = scan_ - 1;  // forgotten when the scan closes
      return nullptr;
    }
    if (!same_folder) {
      struct stat folder {};
      if (fstatat(tree_.RootFd(), tree_.IdPath(pid, ""), &folder, 0) != 0) {
        if (IsShortage(errno)) *error = errno;
        return nullptr;
      }
      ino = folder.st_ino;
    }
  }
  if (same_folder && current_cpu_ && known->cpu_valid && *current_cpu_ == known->cpu_ns) {
    current_changed_ = false;
    return known->kind == Kind::kProgram ? known : nullptr;
  }
  current_changed_ = true;

  StatFields stat;
  int failed = tree_.ReadProcessStat(pid, &stat);
  if (IsShortage(failed)) {
    *error = failed;
    return nullptr;
  }
  if (IsGone(failed)) return nullptr;  // ended since the listing
  Known& entry = known != nullptr ? *known : fresh_.emplace_back();
  if (failed != 0) {
    // Not ours to read: passed over for as long as this folder stays.
    entry = Known{};
    entry.pid = pid;
    entry.kind = Kind::kUnreadable;
    entry.round = scan_;
    entry.ino = ino;
    return nullptr;
  }

  const bool same_process = same_folder && stat.start_time == known->start_time;
  if (!same_process || entry.kind != Kind::kProgram) {
    failed = Recognize(entry, pid, ino, stat);
  } else if (stat.IsZombie()) {
    if (stat.num_threads <= 1) entry.kind = Kind::kEnded;
  } else if (stat.comm != entry.comm || IsExec(entry.start_code, stat.start_code)) {
    // The process has run another program.
    failed = NameProcess(pid, kNoId, stat.comm, &entry.name);
    if (failed == 0) entry.comm.assign(stat.comm);
  }
  if (failed != 0) {
    // Ended while it was named, or the system ran short: made out anew at the next scan.
    entry.kind = Kind::kEnded;
    entry.ino = kNotRecognized;
    if (IsShortage(failed)) *error = failed;
    return nullptr;
  }
  entry.state = stat.state;
  entry.start_code = stat.start_code;
  entry.num_threads = stat.num_threads;
  entry.cpu_valid = current_cpu_.has_value();
  entry.cpu_ns = current_cpu_.value_or(0);
  return entry.kind == Kind::kProgram ? &entry : nullptr;
}

void ProcFs::NoteScanFailure(int error) {
  if (!IsOutOfDescriptors(error) || short_told_) return;
  short_told_ = true;
  diagnostics_.Warn("cannot read the process list: too many open files (limit " +
                    std::to_string(OpenFileLimit()) +
                    "); starts and ends are not reported until descriptors are free again");
}

int ProcFs::BeginScan() {
  hinted_ = hints_ != nullptr && hints_->TakeChanged(&changed_);
  if (hinted_) {
    std::sort(changed_.begin(), changed_.end());
    changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
  }
  // Whatever the scan was before, one that does not come through whole is followed by a listing.
  const bool whole_due = whole_due_;
  whole_due_ = true;
  by_pids_ = false;
  uint32_t last = 0;
  if (cpu_ != nullptr) {
    if (int error = tree_.EnsureRoot(); error != 0) return error;
    last = ReadNsLastPid(tree_.RootFd());
    if (pid_max_ == 0) pid_max_ = ReadPidMax(tree_.RootFd(), kPidMaxFallback);
  }
  const NewPids since = NewPidsSince(last_pid_, last, pid_max_);
  const uint32_t previous = last_pid_;
  last_pid_ = last;
  if (last != 0 && previous != 0 && !whole_due && since_whole_ + 1 < kWholeListingEvery &&
      !since.wrapped && since.count <= kMostNewPids) {
    by_pids_ = true;
    ++since_whole_;
    probes_.swap(retry_);
    retry_.clear();
    retried_ = probes_.size();
    for (uint32_t pid = previous + 1; pid != 0 && pid <= last; ++pid) probes_.push_back(pid);
    known_at_ = 0;
    probe_at_ = 0;
    return 0;
  }
  since_whole_ = 0;
  retry_.clear();
  return tree_.BeginListing();
}

bool ProcFs::MayPassOver(const Known& known) const {
  return hinted_ && by_pids_ && known.kind == Kind::kProgram && known.cpu_valid &&
         known.state != 'D' && known.state != 'Z' && !probe_.IsTurn(known.pid) &&
         !probe_.HasStuck(known.pid) &&
         !std::binary_search(changed_.begin(), changed_.end(), known.pid);
}

bool ProcFs::EndIfRepeat() {
  // Told in full what changed, at a scan that is no process's turn, where the last scan found
  // nothing stuck: a walk would pass over every known process.
  if (!by_pids_ || !hinted_ || !settled_ || !probe_.IsNoOnesTurn() || probe_.HasAnyStuck()) {
    return false;
  }
  for (uint32_t pid : changed_) {
    if (Find(pid) != nullptr) return false;
  }
  // The pids handed out since: none may be a process (yet). Those that are not are looked at
  // once more at the next scan, as a walk would.
  for (size_t i = 0; i < probes_.size(); ++i) {
    const uint32_t pid = probes_[i];
    if (Find(pid) != nullptr || cpu_->Nanoseconds(pid)) {
      retry_.clear();
      return false;
    }
    if (i >= retried_) retry_.push_back(pid);
  }
  repeat_ = true;
  return true;
}

bool ProcFs::NextByPids(uint32_t* pid, Known** known, bool* second_try) {
  const bool has_known = known_at_ < known_.size();
  const bool has_probe = probe_at_ < probes_.size();
  if (!has_known && !has_probe) return false;
  if (has_known && (!has_probe || known_[known_at_].pid <= probes_[probe_at_])) {
    *known = &known_[known_at_++];
    *pid = (*known)->pid;
    *second_try = false;
    if (has_probe && probes_[probe_at_] == *pid) ++probe_at_;  // known after all
    return true;
  }
  *known = nullptr;
  *second_try = probe_at_ < retried_;
  *pid = probes_[probe_at_++];
  return true;
}

void ProcFs::RecheckBelowLast() {
  retry_.clear();
  if (last_pid_ == 0) return;
  const uint32_t first = last_pid_ > kRecheckedBelowLast ? last_pid_ - kRecheckedBelowLast + 1 : 1;
  for (uint32_t pid = first; pid <= last_pid_; ++pid) {
    if (Find(pid) == nullptr) retry_.push_back(pid);
  }
}

// --- process snapshot -------------------------------------------------------------------------

Status ProcFs::ProcessList::Open() {
  if (int error = fs_.BeginScan(); error != 0) {
    fs_.NoteScanFailure(error);
    return Status::FromErrno(error);
  }
  fs_.listing_whole_ = false;
  fs_.repeat_ = false;
  fs_.unsettled_ = 0;
  fs_.fresh_.clear();
  ++fs_.scan_;
  fs_.probe_.BeginRound(fs_.scan_);
  fs_.tree_.BeginRound();
  return Status::Ok();
}

NextEntry ProcFs::ProcessList::Next(ProcessEntry* entry) {
  fs_.probe_.SetCurrent(nullptr);
  if (fs_.repeat_) return NextEntry::kEnd;
  for (;;) {
    uint32_t pid = kNoId;
    uint64_t ino = kNotRecognized;
    Known* known = nullptr;
    bool second_try = false;
    const NumericDir::Step step = !fs_.by_pids_ ? fs_.tree_.NextListed(&pid, &ino)
                                  : fs_.NextByPids(&pid, &known, &second_try)
                                      ? NumericDir::Step::kEntry
                                      : NumericDir::Step::kEnd;
    switch (step) {
      case NumericDir::Step::kEnd:
        fs_.listing_whole_ = true;
        if (fs_.short_told_) {
          fs_.short_told_ = false;
          fs_.diagnostics_.Warn("the process list can be read again");
        }
        return NextEntry::kEnd;
      case NumericDir::Step::kFailed:
        return NextEntry::kFailed;
      case NumericDir::Step::kEntry:
        break;
    }
    int error = 0;
    if (!fs_.by_pids_) {
      known = fs_.Look(fs_.Find(pid), pid, ino, /*listed=*/true, &error);
    } else if (known != nullptr) {
      known = fs_.Look(known, pid, known->ino, /*listed=*/false, &error);
    } else {
      known = fs_.Look(nullptr, pid, kNotRecognized, /*listed=*/false, &error);
      // Not a process yet (a fork under way) or not one (a thread's id): once more next time.
      if (known == nullptr && !fs_.current_cpu_ && !second_try) fs_.retry_.push_back(pid);
    }
    if (error != 0) {
      fs_.NoteScanFailure(error);
      return NextEntry::kFailed;
    }
    if (known == nullptr) continue;
    if (known->state == 'D' || known->state == 'Z') ++fs_.unsettled_;
    fs_.current_ = ProbedProcess{pid,
                                 known->num_threads,
                                 known->state,
                                 fs_.current_changed_,
                                 fs_.current_cpu_,
                                 &known->listed_valid,
                                 &known->cpu_listed};
    fs_.probe_.SetCurrent(&fs_.current_);
    entry->pid = pid;
    entry->exe_name = known->name;
    return NextEntry::kEntry;
  }
}

void ProcFs::ProcessList::Close() {
  fs_.tree_.EndListing();
  fs_.probe_.SetCurrent(nullptr);
  if (fs_.repeat_) {
    // Nothing was looked at, and everything known stays as it was.
    fs_.repeat_ = false;
    fs_.whole_due_ = false;
    return;
  }
  if (fs_.listing_whole_) fs_.settled_ = fs_.unsettled_ == 0;
  // A listing that broke off did not show every process: none is forgotten for it.
  if (fs_.listing_whole_) {
    std::erase_if(fs_.known_, [this](const Known& k) { return k.round != fs_.scan_; });
  }
  if (!fs_.fresh_.empty()) {
    auto by_pid = [](const Known& a, const Known& b) { return a.pid < b.pid; };
    std::sort(fs_.fresh_.begin(), fs_.fresh_.end(), by_pid);
    const auto old_end = static_cast<std::ptrdiff_t>(fs_.known_.size());
    std::move(fs_.fresh_.begin(), fs_.fresh_.end(), std::back_inserter(fs_.known_));
    std::inplace_merge(fs_.known_.begin(), fs_.known_.begin() + old_end, fs_.known_.end(), by_pid);
    fs_.fresh_.clear();
    // The first scan sees every process as new: room for that many is not kept for later ones.
    if (fs_.fresh_.capacity() > kFreshKept) fs_.fresh_.shrink_to_fit();
  }
  if (fs_.listing_whole_) {
    fs_.whole_due_ = false;
    if (!fs_.by_pids_) fs_.RecheckBelowLast();
  }
  fs_.listing_whole_ = false;
}

}  // namespace tolvane::platform::linux_os
