// The descriptors of a /proc tree and the reads that the process list and the thread probe share.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/numeric_dir.h"
#include "platform/linux/proc_stat.h"
#include "platform/linux/stat_file_cache.h"
#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

// Holds the tree's root (its descriptor also serves the listing of its processes, when the budget
// allows keeping it) and the stat files kept open between looks (StatFileCache), and reads stat
// lines and thread lists relative to it. When an open fails for want of descriptors, the kept
// files are given back (and half as many kept from then on) and the open is tried again. Not
// thread-safe.
class ProcTree {
 public:
  // Keeps at most max_kept_files descriptors between looks, the root's own included; each stat
  // file read at one look stays open for stat_idle_rounds rounds.
  ProcTree(std::string root, size_t max_kept_files, uint32_t stat_idle_rounds);
  ~ProcTree();
  ProcTree(const ProcTree&) = delete;
  ProcTree& operator=(const ProcTree&) = delete;

  const std::string& Root() const { return root_; }
  int RootFd() const { return root_fd_.get(); }
  // Opens the root when it is not open. Returns the errno, 0 on success.
  int EnsureRoot();
  // Closes the root when the budget does not allow keeping it and no listing is open.
  void ReleaseRoot();

  // The listing of the root's numeric folders, from its first entry.
  int BeginListing();
  NumericDir::Step NextListed(uint32_t* pid, uint64_t* ino) { return listing_.Next(pid, ino); }
  void EndListing();
  // Starts a new round of stat reads (see StatFileCache::BeginRound).
  void BeginRound() { stat_files_.BeginRound(); }

  // Runs open (which returns an errno, or 0) again after giving the kept files back, when it
  // failed for want of descriptors and there was something to give back.
  template <typename Open>
  int WithDescriptors(Open open) {
    int error = open();
    if (IsOutOfDescriptors(error) && stat_files_.GiveBack()) error = open();
    return error;
  }

  // The stat line of process pid, and of thread tid of process pid, parsed into *fields (which
  // points into a buffer of this tree until the next read). Returns the errno of a failed read,
  // EINVAL for a line that does not parse, 0 on success.
  int ReadProcessStat(uint32_t pid, StatFields* fields);
  int ReadThreadStat(uint32_t pid, uint32_t tid, StatFields* fields);
  // Lists the threads of process pid into *tids. Returns the errno, 0 on success.
  int ReadTaskIds(uint32_t pid, std::vector<uint32_t>* tids);

  // "<id>/<leaf>" and "<pid>/task/<tid>/<leaf>", relative to the root; valid until the next call.
  const char* IdPath(uint32_t id, std::string_view leaf);
  const char* TaskPath(uint32_t pid, uint32_t tid, std::string_view leaf);

  // The descriptors held open between looks: the root's own and the kept stat files.
  size_t KeptFiles() const;

  static bool IsOutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

 private:
  int ReadStat(uint64_t key, const char* path, StatFields* fields);

  std::string root_;
  UniqueFd root_fd_;
  bool keep_root_ = true;
  StatFileCache stat_files_;
  NumericDir listing_;
  NumericDir task_dir_;
  std::vector<char> stat_buf_;
  char path_[64] = {};
};

}  // namespace tolvane::platform::linux_os
