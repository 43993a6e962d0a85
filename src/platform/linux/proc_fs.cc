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

ProcFs::ProcFs(std::string root, MonotonicClock& clock)
    : root_(std::move(root)),
      tracker_(clock),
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

int ProcFs::ReadStat(const char* path, StatFields* fields) {
  int fd = openat(root_fd_, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  ssize_t n;
  do {
    n = read(fd, stat_buf_.data(), stat_buf_.size());
  } while (n < 0 && errno == EINTR);
  int error = n < 0 ? errno : 0;
  close(fd);
  if (error != 0) return error;
  auto parsed = ParseStat(std::string_view(stat_buf_.data(), static_cast<size_t>(n)));
  if (!parsed) return EINVAL;
  *fields = *parsed;
  return 0;
}

bool ProcFs::TakeName(uint32_t pid, std::string_view comm) {
  ssize_t n = readlinkat(root_fd_, IdPath(pid, "exe"), link_buf_.data(), link_buf_.size());
  if (n >= 0 && static_cast<size_t>(n) < link_buf_.size()) {
    name_.assign(ExeFileName(std::string_view(link_buf_.data(), static_cast<size_t>(n))));
    return true;
  }
  // Gone means it is ending (no executable left); otherwise the link is not ours to read.
  if (n < 0 && IsGone(errno)) return false;
  name_.assign(comm);
  return true;
}

char ProcFs::ThreadState(uint32_t tid) {
  if (known_valid_ && known_tid_ == tid) return known_state_;
  if (!EnsureRoot()) return 0;
  const char* path =
      thread_mode_ == ThreadMode::kTaskDir ? TaskStatPath(thread_pid_, tid) : IdPath(tid, "stat");
  StatFields fields;
  return ReadStat(path, &fields) == 0 ? fields.state : 0;
}

// --- process snapshot -------------------------------------------------------------------------

bool ProcFs::ProcessList::Open() {
  if (!fs_.EnsureRoot()) return false;
  if (fs_.proc_dir_.Open(fs_.root_fd_, ".") != 0) return false;
  fs_.last_.valid = false;
  fs_.tracker_.BeginRound();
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
    StatFields stat;
    if (fs_.ReadStat(fs_.IdPath(pid, "stat"), &stat) != 0) continue;  // gone since the listing
    if (stat.IsKernelThread() || stat.IsZombie()) continue;
    if (!fs_.TakeName(pid, stat.comm)) continue;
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
    int error = fs_.ReadStat(fs_.IdPath(pid, "stat"), &fields);
    if (error != 0) {
      if (!IsGone(error)) return false;
      fs_.thread_mode_ = ThreadMode::kEmpty;  // ended since it was listed: no threads
      return true;
    }
    stat = ProcessStat{true, pid, fields.state, fields.num_threads};
  }
  fs_.thread_pid_ = pid;
  if (stat.num_threads <= 1) {
    // The process's own stat line is its only thread's: nothing more to read.
    fs_.thread_mode_ = ThreadMode::kSingle;
    fs_.single_pending_ = true;
    fs_.known_tid_ = pid;
    fs_.known_state_ = stat.state;
    fs_.known_valid_ = true;
    return true;
  }
  int error = fs_.task_dir_.Open(fs_.root_fd_, fs_.IdPath(pid, "task"));
  if (error != 0 && !IsGone(error)) return false;
  fs_.thread_mode_ = error == 0 ? ThreadMode::kTaskDir : ThreadMode::kEmpty;
  return true;
}

NextEntry ProcFs::ThreadList::Next(ThreadEntry* entry) {
  switch (fs_.thread_mode_) {
    case ThreadMode::kClosed:
      return NextEntry::kFailed;
    case ThreadMode::kEmpty:
      return NextEntry::kEnd;
    case ThreadMode::kSingle:
      if (!fs_.single_pending_) return NextEntry::kEnd;
      fs_.single_pending_ = false;
      *entry = ThreadEntry{fs_.thread_pid_, fs_.thread_pid_};
      return NextEntry::kEntry;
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
  fs_.single_pending_ = false;
  fs_.known_valid_ = false;
}

// --- hung-thread test -------------------------------------------------------------------------

bool ProcFs::HangTest::IsHungThread(uint32_t tid) {
  return fs_.tracker_.Probe(tid, fs_.ThreadState(tid) == 'D');
}

}  // namespace tolvane::platform::linux_os
