// Process and thread lists over /proc, read with openat and getdents64 into kept buffers.
#include "platform/linux/proc_fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace tolvane::platform::linux_os {
namespace {

constexpr size_t kStatBytes = 4096;
// The kernel writes an executable's path into one page, so a longer target cannot come back.
constexpr size_t kLinkBytes = 4096;
constexpr std::string_view kDeletedSuffix = " (deleted)";
constexpr uint32_t kNoId = 0;

// Whether a failed read means the process (or thread) is gone rather than unreadable.
bool IsGone(int error) { return error == ENOENT || error == ESRCH; }

// Whether a failed read says nothing of the process but that the system ran short (descriptors,
// memory) or was interrupted: a process skipped for that would show as a false end, so the
// listing as a whole fails instead.
bool IsShortage(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM || error == EAGAIN || error == EINTR;
}

// The file name of an executable's path, without the kernel's mark of a deleted file.
std::string_view ExeFileName(std::string_view target) {
  if (target.ends_with(kDeletedSuffix)) target.remove_suffix(kDeletedSuffix.size());
  size_t slash = target.rfind('/');
  if (slash != std::string_view::npos) target.remove_prefix(slash + 1);
  return target;
}

char* AppendId(char* out, char* end, uint32_t id) { return std::to_chars(out, end, id).ptr; }

char* AppendText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

ProcFs::ProcFs(std::string root) : ProcFs(std::move(root), steady_) {}

ProcFs::ProcFs(std::string root, MonotonicClock& clock, size_t max_kept_files)
    : root_(std::move(root)),
      tracker_(clock),
      // A thread's stat file is read at one scan in kFullListingEvery: it stays open that long.
      stat_files_(max_kept_files, kFullListingEvery),
      stat_buf_(kStatBytes),
      link_buf_(kLinkBytes),
      processes_(*this),
      threads_(*this),
      hung_(*this) {
  name_.reserve(kLinkBytes);
}

ProcFs::~ProcFs() {
  proc_dir_.Close();
  task_dir_.Close();
  stat_files_.CloseAll();
  if (root_fd_ >= 0) close(root_fd_);
}

bool ProcFs::EnsureRoot() {
  if (root_fd_ < 0) root_fd_ = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return root_fd_ >= 0;
}

const char* ProcFs::IdPath(uint32_t id, std::string_view leaf) {
  char* end = path_ + sizeof path_;
  char* out = AppendId(path_, end, id);
  *out++ = '/';
  out = AppendText(out, leaf);
  *out = '\0';
  return path_;
}

const char* ProcFs::TaskStatPath(uint32_t pid, uint32_t tid) {
  char* end = path_ + sizeof path_;
  char* out = AppendId(path_, end, pid);
  out = AppendText(out, "/task/");
  out = AppendId(out, end, tid);
  out = AppendText(out, "/stat");
  *out = '\0';
  return path_;
}

int ProcFs::ReadStat(uint64_t key, const char* path, StatFields* fields) {
  ssize_t n = stat_files_.Read(key, root_fd_, path, stat_buf_.data(), stat_buf_.size());
  if (n < 0) return static_cast<int>(-n);
  auto parsed = ParseStat(std::string_view(stat_buf_.data(), static_cast<size_t>(n)));
  if (!parsed) return EINVAL;
  *fields = *parsed;
  return 0;
}

ssize_t ProcFs::ReadExeLink(uint32_t pid) {
  ssize_t n = readlinkat(root_fd_, IdPath(pid, "exe"), link_buf_.data(), link_buf_.size());
  if (n < 0) return -errno;
  // A target that fills the buffer may have been cut: not a name to trust.
  return static_cast<size_t>(n) < link_buf_.size() ? n : -ENAMETOOLONG;
}

char ProcFs::ThreadState(uint32_t tid) {
  if (known_valid_ && known_tid_ == tid) return known_state_;
  if (!EnsureRoot()) return 0;
  StatFields fields;
  int error =
      ReadStat(StatFileCache::ThreadKey(thread_pid_, tid), TaskStatPath(thread_pid_, tid), &fields);
  return error == 0 ? fields.state : 0;
}

uint32_t ProcFs::NextFirstOrStuck() {
  if (first_pending_) {
    first_pending_ = false;
    return thread_pid_;
  }
  uint32_t tid = tracker_.NextStuckThread(thread_pid_, last_stuck_tid_);
  if (tid == thread_pid_) tid = tracker_.NextStuckThread(thread_pid_, tid);  // delivered first
  last_stuck_tid_ = tid;
  if (tid == kNoId) thread_mode_ = ThreadMode::kEnded;
  return tid;
}

// --- process snapshot -------------------------------------------------------------------------

bool ProcFs::ProcessList::Open() {
  if (!fs_.EnsureRoot()) return false;
  if (fs_.proc_dir_.Open(fs_.root_fd_, ".") != 0) return false;
  fs_.last_.valid = false;
  ++fs_.scan_;
  fs_.tracker_.BeginRound();
  fs_.stat_files_.BeginRound();
  return true;
}

NextEntry ProcFs::ProcessList::Next(ProcessEntry* entry) {
  fs_.last_.valid = false;
  for (;;) {
    uint32_t pid = kNoId;
    switch (fs_.proc_dir_.Next(&pid)) {
      case NumericDir::Step::kEnd:
        return NextEntry::kEnd;
      case NumericDir::Step::kFailed:
        return NextEntry::kFailed;
      case NumericDir::Step::kEntry:
        break;
    }
    // Kernel threads and zombies have no executable: the link tells them apart from programs
    // without reading anything more. Where the link is not ours to read, the stat line tells.
    ssize_t link = fs_.ReadExeLink(pid);
    if (link < 0 && IsShortage(static_cast<int>(-link))) return NextEntry::kFailed;
    if (link < 0 && IsGone(static_cast<int>(-link))) continue;
    StatFields stat;
    const int error = fs_.ReadStat(StatFileCache::ProcessKey(pid), fs_.IdPath(pid, "stat"), &stat);
    if (IsShortage(error)) return NextEntry::kFailed;
    if (error != 0) continue;  // gone since the listing, or not ours to read
    if (stat.IsKernelThread() || stat.IsZombie()) continue;
    if (link >= 0) {
      fs_.name_.assign(
          ExeFileName(std::string_view(fs_.link_buf_.data(), static_cast<size_t>(link))));
    } else {
      fs_.name_.assign(stat.comm);
    }
    fs_.last_ = ProcessStat{true, pid, stat.state, stat.num_threads};
    entry->pid = pid;
    entry->exe_name = fs_.name_;
    return NextEntry::kEntry;
  }
}

void ProcFs::ProcessList::Close() {
  fs_.proc_dir_.Close();
  fs_.last_.valid = false;
}

// --- thread snapshot --------------------------------------------------------------------------

bool ProcFs::ThreadList::Open(uint32_t pid) {
  Close();
  if (!fs_.EnsureRoot()) return false;
  ProcessStat stat = fs_.last_;
  if (!stat.valid || stat.pid != pid) {
    StatFields fields;
    int error = fs_.ReadStat(StatFileCache::ProcessKey(pid), fs_.IdPath(pid, "stat"), &fields);
    if (error != 0) {
      if (!IsGone(error)) return false;
      fs_.thread_mode_ = ThreadMode::kEnded;  // ended since it was listed: no threads
      return true;
    }
    stat = ProcessStat{true, pid, fields.state, fields.num_threads};
  }
  fs_.thread_pid_ = pid;
  // The process's own stat line tells the state of its first thread: nothing more to read for it,
  // and for a single-threaded process nothing at all.
  fs_.known_tid_ = pid;
  fs_.known_state_ = stat.state;
  fs_.known_valid_ = true;
  // Between full listings (and always for a single thread), the threads worth probing are the
  // first one and those remembered as stuck; their task folder need not be read.
  if (stat.num_threads <= 1 || !fs_.IsFullListing(pid)) {
    fs_.thread_mode_ = ThreadMode::kFirstAndStuck;
    fs_.first_pending_ = true;
    fs_.last_stuck_tid_ = kNoId;
    return true;
  }
  int error = fs_.task_dir_.Open(fs_.root_fd_, fs_.IdPath(pid, "task"));
  if (error != 0 && !IsGone(error)) return false;
  fs_.thread_mode_ = error == 0 ? ThreadMode::kTaskDir : ThreadMode::kEnded;
  return true;
}

NextEntry ProcFs::ThreadList::Next(ThreadEntry* entry) {
  switch (fs_.thread_mode_) {
    case ThreadMode::kClosed:
      return NextEntry::kFailed;
    case ThreadMode::kEnded:
      return NextEntry::kEnd;
    case ThreadMode::kFirstAndStuck: {
      uint32_t tid = fs_.NextFirstOrStuck();
      if (tid == kNoId) return NextEntry::kEnd;
      *entry = ThreadEntry{tid, fs_.thread_pid_};
      return NextEntry::kEntry;
    }
    case ThreadMode::kTaskDir:
      break;
  }
  uint32_t tid = kNoId;
  switch (fs_.task_dir_.Next(&tid)) {
    case NumericDir::Step::kEntry:
      *entry = ThreadEntry{tid, fs_.thread_pid_};
      return NextEntry::kEntry;
    case NumericDir::Step::kEnd:
      return NextEntry::kEnd;
    case NumericDir::Step::kFailed:
      break;
  }
  return NextEntry::kFailed;
}

void ProcFs::ThreadList::Close() {
  fs_.task_dir_.Close();
  fs_.thread_mode_ = ThreadMode::kClosed;
  fs_.first_pending_ = false;
  fs_.known_valid_ = false;
}

// --- hung-thread test -------------------------------------------------------------------------

bool ProcFs::HangTest::IsHungThread(uint32_t tid) {
  return fs_.tracker_.Probe(fs_.thread_pid_, tid, fs_.ThreadState(tid) == 'D');
}

}  // namespace tolvane::platform::linux_os
