// The process list, the thread lists and the hung-thread test, read from a /proc tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/change_hints.h"
#include "platform/linux/monotonic_clock.h"
#include "platform/linux/proc_name.h"
#include "platform/linux/proc_stat.h"
#include "platform/linux/proc_tree.h"
#include "platform/linux/process_cpu_clock.h"
#include "platform/linux/stderr_diagnostics.h"
#include "platform/linux/thread_probe.h"
#include "platform/process_list.h"
#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

// What a ProcFs works with besides its /proc tree; each one left out takes its default.
struct ProcFsSeams {
  // Times how long a thread has been stuck. Default: CLOCK_MONOTONIC.
  MonotonicClock* clock = nullptr;
  // Tells whether any thread of a process ran since the last look. Default: the kernel's process
  // CPU clocks when the tree is this process's own /proc, else none (every look reads).
  ProcessCpuClock* cpu = nullptr;
  // Where a scan that runs short of descriptors says so. Default: standard error.
  platform::Diagnostics* diagnostics = nullptr;
  // The most descriptors kept open between scans, the /proc listing's own included. Default:
  // KeptFileBudget() when the ProcFs is made, after MakeRoomForKeptFiles() for this process's own
  // /proc.
  std::optional<size_t> max_kept_files;
};

// Reads the processes and threads of the /proc tree at root (normally "/proc"; tests point it at
// a folder of their own). A process is a thread-group leader that is no kernel thread, and that
// is no zombie unless some thread of its group still runs (a main thread that ended before the
// others). Not thread-safe.
//
// Names stay with their process: a process is named once, when a scan first sees it (see
// ProcessNamer; a zombie leader is named from a thread that still runs), and keeps its name for
// as long as its pid, its /proc folder (the folder's inode number) and its start time stay the
// same: a reused pid is a new process. Only an exec, seen as a new command name or a new start
// of the program's code in the stat line, names it anew.
//
// Which pids a scan looks at: where the tree tells the last pid handed out (ns_last_pid) and the
// CPU clocks can be read, most scans do not list the tree. They walk the processes already known
// and the pids handed out since the previous scan (see last_pid.h), since a process that is not
// known and was not made since can only be one that this pid namespace never had. The CPU clock
// of a known process then also tells its end: it cannot be read once the process has gone, and
// its end made it move (its stat line then shows a zombie). A pid that is not yet, or not, a
// process at its first look (a fork still under way, a thread's id) is looked at once more at the
// next scan. The tree is listed whole at the first scan, after a scan that broke off, when the pids
// went round past pid_max or more than kMostNewPids came, and at one scan in kWholeListingEvery,
// which also forgets the kernel threads that ended; the pids handed out just before a whole
// listing (kRecheckedBelowLast) are looked at once more at the next scan, in case one was still
// being made when the listing passed it.
//
// Told what changed (UseHints, where the kernel's process events follow every exec and end), a
// scan that walks the known pids reads the CPU clock only of the processes told to have changed,
// of those stuck (their first thread in 'D', or a thread the hang tracker remembers), and of the
// others at their thread probe's turn, one scan in kFullListingEvery, which then comes for every
// process at the same scans: since a process that ran no other program and did not end can only
// have got a thread stuck, its thread probe's timing stays as below. The others are delivered as
// they were. A look that misses an exec whose event is not taken yet agrees with what the events
// told so far. At the scans in between, where no known process was told to have changed, none of
// the pids handed out since is a process yet, and the last whole scan found nothing stuck, the
// scan would deliver just what the last one did: EndIfRepeat ends it unread, and the pids that
// are no process yet are looked at once more at the next scan, as a walk would.
//
// What a scan costs: the listing of /proc (at the scans that list it), and for each process
// already known one read of its CPU clock (ProcessCpuClock). While that has not moved, no thread of
// the process has run, so nothing of it can have changed (not its program, not the state of any
// thread): nothing more is read, and the process is listed, with its threads' states, as it was. A
// process whose clock moved has its stat line read (its program, whether it ended). Kernel threads
// are told apart once and then passed over. A new process costs its stat line and its name.
//
// The thread snapshot (the hung-thread probe, ThreadProbe; see ThreadSnapshot in
// platform/process_list.h) trades its cost against how late a stuck thread is found:
// - It always delivers the process's first thread (tid = pid), whose state its process's stat
//   line tells, and every thread of pid that the hang tracker remembers as stuck (normally none).
//   A stuck thread is thus probed at every scan from the one that first finds it stuck until it
//   leaves 'D' or ends, and its 5 s count and once-per-episode report are exact.
// - All threads of a multi-threaded process (its task folder, then each thread's stat line) are
//   listed only at one scan in kFullListingEvery, the scans where scan number + pid is a multiple
//   of kFullListingEvery, so that the listings spread evenly over the scans (told what changed:
//   where the scan number is a multiple); and only when its CPU clock moved since its last full
//   listing, since a thread that did not run cannot have got stuck. A thread that gets stuck is
//   so found within kFullListingEvery scans (4 s at a 500 ms tick) and reported hung 5 s after
//   that: at most 9 s after it got stuck, never before 5 s.
// - Between reads, a stuck thread of a process whose clock has not moved is still stuck.
// Measured (bench/scan_bench.cc, one look on a shared 15-core machine): 200 sleeping processes of
// 20 threads cost 0.9 ms with the clocks against 16.6 ms for the same listings without them
// (4.4 ms for a scan that reads each process's comm and nothing else); 2,000 sleeping processes
// 5.0 ms against 29.7 ms (18.7 ms). A thread listing at every scan would find a stuck thread
// within 0.5 s instead of 4 s, at eight times the reads of every busy process's threads; told
// what changed, each scan in eight reads the clock of every process for its turn (at 8,000
// sleeping processes, about 1 us each), and the seven in between read none of them.
// A stat file kept open is read again with one pread (3.1 us against 7.8 us for open, read and
// close on an idle machine), but holds a page of kernel memory: files read at consecutive looks
// stay open, up to the budget below, and the others are opened for each read.
//
// Descriptors: besides the /proc listing's own (kept when the budget allows), stat files read at
// consecutive looks stay open between scans up to max_kept_files in all (see StatFileCache);
// a look needs one more descriptor for the moment of a read. When an open fails for want of
// descriptors, the kept files are given back (and half as many kept from then on) and the open
// is tried again; a scan that still cannot read says so once on the diagnostics, and again once a
// scan reads the whole list again.
class ProcFs {
 public:
  // A multi-threaded process has all its threads listed at one scan in this many.
  static constexpr uint32_t kFullListingEvery = ThreadProbe::kFullListingEvery;
  // The tree is listed whole at one scan in this many (one a minute at a 500 ms tick).
  static constexpr uint32_t kWholeListingEvery = 120;
  // More pids handed out between two scans than this: the tree is listed whole.
  static constexpr uint64_t kMostNewPids = 4096;
  // The pids handed out just before a whole listing that the next scan looks at once more.
  static constexpr uint32_t kRecheckedBelowLast = 64;

  explicit ProcFs(std::string root = "/proc", ProcFsSeams seams = {});
  ~ProcFs();
  ProcFs(const ProcFs&) = delete;
  ProcFs& operator=(const ProcFs&) = delete;

  platform::ProcessSnapshot& Processes() { return processes_; }
  platform::ThreadSnapshot& Threads() { return probe_; }
  platform::HungThreadTest& Hung() { return probe_; }

  // The descriptors held open between scans: the listing's own and the kept stat files.
  size_t KeptFiles() const { return tree_.KeptFiles(); }
  // The processes (and kernel threads) remembered from the last scans.
  size_t KnownProcesses() const { return known_.size(); }
  // Whether the last scan opened listed the tree whole (else it walked the known and new pids).
  bool ListedWhole() const { return !by_pids_; }
  // Where to learn which processes changed since the last scan (nullptr: nowhere, every known
  // process is read at every scan). hints must outlive its use here.
  void UseHints(ChangeHints* hints) {
    hints_ = hints;
    probe_.SetTurnsTogether(hints != nullptr);
  }

 private:
  class ProcessList final : public platform::ProcessSnapshot {
   public:
    explicit ProcessList(ProcFs& fs) : fs_(fs) {}
    Status Open() override;
    bool EndIfRepeat() override { return fs_.EndIfRepeat(); }
    NextEntry Next(ProcessEntry* entry) override;
    void Close() override;

   private:
    ProcFs& fs_;
  };

  ProcFs(std::string root, ProcFsSeams seams, size_t max_kept_files);

  // What a /proc folder was found to hold.
  enum class Kind : uint8_t {
    kProgram,       // a running process: listed
    kKernelThread,  // never listed
    kEnded,         // a zombie without running threads: not listed
    kUnreadable,    // its stat line cannot be read (a hidden process): not listed
  };

  // A process (or kernel thread) remembered from one scan to the next.
  struct Known {
    uint32_t pid = 0;
    Kind kind = Kind::kProgram;
    char state = 0;             // its first thread's, from its last stat line
    bool cpu_valid = false;     // cpu_ns holds its CPU time, read before that stat line
    bool listed_valid = false;  // cpu_listed holds its CPU time before its last full listing
    uint32_t round = 0;         // the last scan that listed it
    uint64_t ino = 0;           // of its /proc folder
    uint64_t start_time = 0;
    uint64_t start_code = 0;  // where its program's code started at its last stat line
    int64_t num_threads = 0;
    uint64_t cpu_ns = 0;
    uint64_t cpu_listed = 0;
    std::string comm;  // the command name it was named with
    std::string name;
  };

  // Names process pid into *name from its folder, or from that of its thread tid (0: none).
  int NameProcess(uint32_t pid, uint32_t tid, std::string_view comm, std::string* name);
  // The first thread of process pid that has not ended, 0 when there is none; -errno on failure.
  int64_t LiveThread(uint32_t pid);
  // Looks at process pid, known (or nullptr for a pid not known), in a folder of inode number ino
  // (as listed, or as known). listed: the pid came from a listing of the tree, else its CPU clock
  // tells whether it is a process. Returns the entry to deliver (nullptr: pass over it) and sets
  // *error when the scan must fail.
  Known* Look(Known* known, uint32_t pid, uint64_t ino, bool listed, int* error);
  // The next pid of a scan that walks the known and new pids: sets *known (nullptr for a new
  // pid) and *second_try. False at the end.
  bool NextByPids(uint32_t* pid, Known** known, bool* second_try);
  // Starts a scan: a listing of the tree, or a walk of the known and new pids. Returns the errno.
  int BeginScan();
  // Whether a known process may be delivered as it was without reading its clock: told what
  // changed, this scan walks the pids and nothing calls for a read of it (see the class comment).
  bool MayPassOver(const Known& known) const;
  // The pids handed out just before a whole listing that it did not show, to be looked at again.
  void RecheckBelowLast();
  // Ends the open scan when it would deliver what the last one did and no thread of it is due a
  // probe (see the class comment).
  bool EndIfRepeat();
  // Makes entry (found known, or a new one) the process that stat and ino now show.
  int Recognize(Known& entry, uint32_t pid, uint64_t ino, const StatFields& stat);
  Known* Find(uint32_t pid);
  // Tells the diagnostics once per episode that a scan failed for want of descriptors.
  void NoteScanFailure(int error);

  SteadyClock steady_;
  KernelProcessCpuClock kernel_cpu_;
  StderrDiagnostics stderr_;
  ProcessCpuClock* cpu_ = nullptr;
  platform::Diagnostics& diagnostics_;
  ProcTree tree_;
  ThreadProbe probe_;
  ProcessNamer namer_;
  std::vector<uint32_t> task_ids_;  // of a zombie leader's process, while its live thread is sought

  // Sorted by pid; only Close changes which entries it holds, so that names delivered from it
  // stay valid for the whole scan.
  std::vector<Known> known_;
  // The processes first seen by the open scan, merged into known_ by Close.
  std::vector<Known> fresh_;
  bool listing_whole_ = false;
  bool short_told_ = false;

  // The process delivered last by the open scan, as its thread probe sees it.
  ProbedProcess current_;
  // The CPU clock of the process looked at last, read before its stat line, and whether it
  // moved since its last look (or cannot be read).
  std::optional<uint64_t> current_cpu_;
  bool current_changed_ = true;

  // Counts the process snapshots.
  uint32_t scan_ = 0;

  // The walk of the known and new pids (see the class comment).
  bool by_pids_ = false;
  bool whole_due_ = true;     // the next scan lists the tree whole
  uint32_t since_whole_ = 0;  // scans since the last whole listing
  uint32_t last_pid_ = 0;     // the last pid given, read as the last scan began (0: not told)
  uint32_t pid_max_ = 0;
  std::vector<uint32_t> probes_;  // the open scan's pids not known, ascending
  size_t retried_ = 0;            // how many of probes_ (the first ones) are second tries
  std::vector<uint32_t> retry_;   // pids to look at once more at the next scan
  size_t known_at_ = 0;
  size_t probe_at_ = 0;

  // What changed since the last scan, as the hints told it (hinted_: in full), sorted.
  ChangeHints* hints_ = nullptr;
  bool hinted_ = false;
  std::vector<uint32_t> changed_;
  // The open scan repeats the last one (EndIfRepeat).
  bool repeat_ = false;
  // The processes delivered by the open scan whose first thread is in 'D' or a zombie, and
  // whether the last whole scan delivered none.
  size_t unsettled_ = 0;
  bool settled_ = false;

  ProcessList processes_;
};

}  // namespace tolvane::platform::linux_os
