// The root of a /proc tree, its listing, its kept stat files and the paths read under it.
#include "platform/linux/proc_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <utility>

namespace tolvane::platform::linux_os {
namespace {

// Reads stat lines and thread lists through paths relative to one root descriptor, reusing one
// path buffer and one stat buffer for every call. ReadStat and ReadTaskIds take that descriptor as
// it stands, so EnsureRoot or BeginListing has to succeed before them. Opening the root, a stat
// file or a task folder goes through WithDescriptors, which may run the open a second time.
constexpr size_t kStatBytes = 4096;

char* AppendId(char* out, char* end, uint32_t id) { return std::to_chars(out, end, id).ptr; }

char* AppendText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

// A budget of 10 leaves 8 for stat files. A budget of 0 or 1 gives the cache 0, since the
// subtraction would wrap, and leaves the root to be closed by ReleaseRoot.
ProcTree::ProcTree(std::string root, size_t max_kept_files, uint32_t stat_idle_rounds)
    : root_(std::move(root)),
      // The root's descriptor and one for the moment of a read come out of the budget first.
      keep_root_(max_kept_files >= 2),
      stat_files_(max_kept_files >= 2 ? max_kept_files - 2 : 0, stat_idle_rounds),
      stat_buf_(kStatBytes) {}

ProcTree::~ProcTree() {
  listing_.Close();
  task_dir_.Close();
  stat_files_.CloseAll();
  root_fd_.Reset();
}

size_t ProcTree::KeptFiles() const {
  return stat_files_.OpenFiles() + (keep_root_ && root_fd_.IsValid() ? 1 : 0);
}

int ProcTree::EnsureRoot() {
  if (root_fd_.IsValid()) return 0;
  return WithDescriptors([this] {
    root_fd_.Reset(open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return root_fd_.IsValid() ? 0 : errno;
  });
}

void ProcTree::ReleaseRoot() {
  // An open listing holds the root open whatever the budget, so EndListing has to close the
  // listing before it calls this.
  if (!keep_root_ && !listing_.IsOpen()) root_fd_.Reset();
}

int ProcTree::BeginListing() {
  int error = EnsureRoot();
  return error != 0 ? error : listing_.Begin(root_fd_.get());
}

void ProcTree::EndListing() {
  listing_.Close();
  ReleaseRoot();
}

const char* ProcTree::IdPath(uint32_t id, std::string_view leaf) {
  char* end = path_ + sizeof path_;
  char* out = AppendId(path_, end, id);
  if (!leaf.empty()) *out++ = '/';
  out = AppendText(out, leaf);
  *out = '\0';
  return path_;
}

// Two ids of at most 10 digits, the fixed text and the final zero take up to 28 of the 64 bytes,
// so leaf may have at most 36 characters.
const char* ProcTree::TaskPath(uint32_t pid, uint32_t tid, std::string_view leaf) {
  char* end = path_ + sizeof path_;
  char* out = AppendId(path_, end, pid);
  out = AppendText(out, "/task/");
  out = AppendId(out, end, tid);
  if (!leaf.empty()) *out++ = '/';
  out = AppendText(out, leaf);
  *out = '\0';
  return path_;
}

int ProcTree::ReadStat(uint64_t key, const char* path, StatFields* fields) {
  ssize_t n = 0;
  // The result is dropped because n already holds the last try's outcome; the lambda turns a
  // negative n into a positive errno only so that WithDescriptors can recognise EMFILE and ENFILE.
  WithDescriptors([&] {
    n = stat_files_.Read(key, root_fd_.get(), path, stat_buf_.data(), stat_buf_.size());
    return n < 0 ? static_cast<int>(-n) : 0;
  });
  if (n < 0) return static_cast<int>(-n);
  auto parsed = ParseStat(std::string_view(stat_buf_.data(), static_cast<size_t>(n)));
  // An empty read ends here too, as it has no parentheses; *fields is left untouched.
  if (!parsed) return EINVAL;
  *fields = *parsed;
  return 0;
}

int ProcTree::ReadProcessStat(uint32_t pid, StatFields* fields) {
  return ReadStat(StatFileCache::ProcessKey(pid), IdPath(pid, "stat"), fields);
}

int ProcTree::ReadThreadStat(uint32_t pid, uint32_t tid, StatFields* fields) {
  return ReadStat(StatFileCache::ThreadKey(pid, tid), TaskPath(pid, tid, "stat"), fields);
}

int ProcTree::ReadTaskIds(uint32_t pid, std::vector<uint32_t>* tids) {
  tids->clear();
  int error = WithDescriptors([&] { return task_dir_.Open(root_fd_.get(), IdPath(pid, "task")); });
  if (error != 0) return error;
  uint32_t tid = 0;
  NumericDir::Step step;
  while ((step = task_dir_.Next(&tid)) == NumericDir::Step::kEntry) tids->push_back(tid);
  task_dir_.Close();
  // A listing that breaks off gives EIO, and tids then still holds the ids read before it.
  return step == NumericDir::Step::kEnd ? 0 : EIO;
}

}  // namespace tolvane::platform::linux_os
