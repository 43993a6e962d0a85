// ProcFs over a fake /proc tree: which processes are listed, under which name, and their threads.
#include "platform/linux/proc_fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_runtime.h"
#include "fakes/fake_ui.h"
#include "monitor/monitor.h"
#include "platform/linux/fake_proc.h"

namespace tolvane::linux_test {
namespace {

using platform::NextEntry;
using platform::ProcessEntry;
using platform::ThreadEntry;
using platform::linux_os::MonotonicClock;
using platform::linux_os::ProcFs;
using Listed = std::vector<std::pair<uint32_t, std::string>>;

class FakeClock final : public MonotonicClock {
 public:
  int64_t NowNanoseconds() override { return now_ns; }
  void AdvanceMs(int64_t ms) { now_ns += ms * 1'000'000; }
  int64_t now_ns = 1'000'000'000;
};

platform::linux_os::ProcFsSeams Seams(MonotonicClock& clock,
                                      std::optional<size_t> kept_files = std::nullopt) {
  platform::linux_os::ProcFsSeams seams;
  seams.clock = &clock;
  seams.max_kept_files = kept_files;
  return seams;
}

// Every process of one snapshot, by pid; *end gets how the listing ended.
Listed ListAll(ProcFs& fs, NextEntry* end = nullptr) {
  Listed listed;
  if (!fs.Processes().Open().IsOk()) return listed;
  ProcessEntry entry;
  NextEntry step;
  while ((step = fs.Processes().Next(&entry)) == NextEntry::kEntry) {
    listed.emplace_back(entry.pid, std::string(entry.exe_name));
  }
  fs.Processes().Close();
  if (end != nullptr) *end = step;
  std::sort(listed.begin(), listed.end());
  return listed;
}

std::vector<ThreadEntry> Threads(ProcFs& fs, uint32_t pid) {
  std::vector<ThreadEntry> threads;
  if (!fs.Threads().Open(pid).IsOk()) return threads;
  ThreadEntry entry;
  while (fs.Threads().Next(&entry) == NextEntry::kEntry) threads.push_back(entry);
  fs.Threads().Close();
  return threads;
}

// What one tick's probe saw: the threads each process's snapshot delivered, and the hung ones.
struct Probed {
  std::map<uint32_t, std::vector<uint32_t>> delivered;  // pid -> tids, sorted
  std::vector<uint32_t> hung;                           // sorted

  bool Delivered(uint32_t pid, uint32_t tid) const {
    auto it = delivered.find(pid);
    return it != delivered.end() && std::ranges::binary_search(it->second, tid);
  }
  bool Hung(uint32_t tid) const { return std::ranges::binary_search(hung, tid); }
};

// One tick's worth of probing: every thread delivered for every listed process.
Probed ProbeAll(ProcFs& fs) {
  Probed probed;
  if (!fs.Processes().Open().IsOk()) return probed;
  ProcessEntry process;
  while (fs.Processes().Next(&process) == NextEntry::kEntry) {
    if (!fs.Threads().Open(process.pid).IsOk()) continue;
    std::vector<uint32_t>& delivered = probed.delivered[process.pid];
    ThreadEntry thread;
    while (fs.Threads().Next(&thread) == NextEntry::kEntry) {
      EXPECT_EQ(thread.owner_pid, process.pid);
      delivered.push_back(thread.tid);
      if (fs.Hung().IsHungThread(thread.tid)) probed.hung.push_back(thread.tid);
    }
    fs.Threads().Close();
    std::sort(delivered.begin(), delivered.end());
  }
  fs.Processes().Close();
  std::sort(probed.hung.begin(), probed.hung.end());
  return probed;
}

std::vector<uint32_t> HungThreads(ProcFs& fs) { return ProbeAll(fs).hung; }

FakeProcess Ordinary(uint32_t pid, std::string exe_target) {
  FakeProcess p;
  p.pid = pid;
  p.comm = "comm" + std::to_string(pid);
  p.exe_target = std::move(exe_target);
  return p;
}

// The probe's timing in scans: all threads are listed at one scan in kEvery, and kHangScans
// ticks of kTickMs make the 5 s after which a stuck thread is hung.
constexpr int kEvery = static_cast<int>(ProcFs::kFullListingEvery);
constexpr int64_t kTickMs = 500;
constexpr int kHangScans = 10;

// The threads of a multi-threaded fake process pid: pid itself and two workers.
std::vector<uint32_t> ThreadsOf(uint32_t pid) { return {pid, pid * 10 + 1, pid * 10 + 2}; }

// Adds process pid with the threads ThreadsOf(pid), all sleeping ('S').
FakeProcess AddMultiThreaded(FakeProc& proc, uint32_t pid) {
  FakeProcess p = Ordinary(pid, "/usr/bin/server");
  p.threads = static_cast<int>(ThreadsOf(pid).size());
  proc.Add(p);
  for (uint32_t tid : ThreadsOf(pid)) proc.AddThread(pid, tid, 'S');
  return p;
}

// Puts thread tid of p in the given state; the first thread's state shows in p's stat line too.
void SetState(FakeProc& proc, FakeProcess& p, uint32_t tid, char state) {
  if (tid == p.pid) {
    p.state = state;
    proc.Update(p);
  }
  proc.AddThread(p.pid, tid, state);
}

// Probes one tick at a time until thread tid is hung: the number of ticks before that one, or -1
// when it is not hung within a minute.
int ScansUntilHung(ProcFs& fs, FakeClock& clock, uint32_t tid) {
  for (int scan = 0; scan < 120; ++scan) {
    bool hung = ProbeAll(fs).Hung(tid);
    clock.AdvanceMs(kTickMs);
    if (hung) return scan;
  }
  return -1;
}

FakeProcess WithComm(uint32_t pid, std::string comm, Exe exe) {
  FakeProcess p = Ordinary(pid, "/usr/bin/unused");
  p.comm = std::move(comm);
  p.exe = exe;
  return p;
}

// The bytes of a literal, NULs inside it included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

FakeProcess WithCmdline(FakeProcess p, std::string cmdline) {
  p.cmdline = std::move(cmdline);
  return p;
}

struct ListCase {
  std::string name;
  std::vector<FakeProcess> processes;
  std::vector<std::string> other_folders;  // folders in the root without a process in them
  Listed expected;
};

std::vector<ListCase> ListCases() {
  FakeProcess kernel_thread = Ordinary(2, "/usr/bin/looks-real");
  kernel_thread.flags = 0x00208040;
  FakeProcess zombie = Ordinary(101, "/usr/bin/gone");
  zombie.state = 'Z';
  FakeProcess vanished = Ordinary(300, "/usr/bin/vanished");
  vanished.has_stat = false;
  return {
      {"ExecutableFileName", {Ordinary(100, "/usr/bin/bash")}, {}, {{100, "bash"}}},
      {"DeletedSuffixRemoved", {Ordinary(100, "/opt/app/tool (deleted)")}, {}, {{100, "tool"}}},
      {"KernelThreadSkipped", {kernel_thread, Ordinary(100, "/bin/sh")}, {}, {{100, "sh"}}},
      {"ZombieSkipped", {zombie, Ordinary(100, "/bin/sh")}, {}, {{100, "sh"}}},
      {"CommWhenExeUnreadable", {WithComm(100, "a) (b", Exe::kUnreadable)}, {}, {{100, "a) (b"}}},
      {"ArgvFileNameWhenExeUnreadable",
       {WithCmdline(WithComm(100, "a-long-program-", Exe::kUnreadable),
                    Bytes("/opt/x/a-long-program-name\0--flag\0"))},
       {},
       {{100, "a-long-program-name"}}},
      {"CommWhenArgvNamesAnotherProgram",
       {WithCmdline(WithComm(100, "bash", Exe::kUnreadable), Bytes("-bash\0"))},
       {},
       {{100, "bash"}}},
      {"CommWhenArgvIsShorterThanComm",
       {WithCmdline(WithComm(100, "a-long-program-", Exe::kUnreadable), Bytes("a-long-prog\0"))},
       {},
       {{100, "a-long-program-"}}},
      {"DeletedFileNamedDeleted",
       {Ordinary(100, "/opt/app/x (deleted) (deleted)")},
       {},
       {{100, "x (deleted)"}}},
      {"CommWithNewlineByteExact",
       {WithComm(100, "two\nlines", Exe::kUnreadable)},
       {},
       {{100, "two\nlines"}}},
      {"ExeNameByteExact", {Ordinary(100, "/tmp/x\ny,\xff\xfe Z")}, {}, {{100, "x\ny,\xff\xfe Z"}}},
      {"EndingProcessWithoutExeNotListed",
       {WithComm(100, "ending", Exe::kMissing), Ordinary(200, "/bin/sh")},
       {},
       {{200, "sh"}}},
      {"VanishedBetweenListingAndReading",
       {Ordinary(100, "/bin/sh"), vanished},
       {"301"},
       {{100, "sh"}}},
      {"NonNumericEntriesIgnored",
       {Ordinary(100, "/bin/sh")},
       {"self", "sys", "12a", "-1", "4294967296"},
       {{100, "sh"}}},
      {"SameExecutableTwice",
       {Ordinary(100, "/bin/sh"), Ordinary(4294967295u, "/usr/bin/sh")},
       {},
       {{100, "sh"}, {4294967295u, "sh"}}},
      {"NoProcess", {}, {"self"}, {}},
  };
}

class ProcFsListTest : public testing::TestWithParam<ListCase> {};

TEST_P(ProcFsListTest, ListsUserProcessesByExecutableName) {
  FakeProc proc;
  for (const FakeProcess& p : GetParam().processes) proc.Add(p);
  for (const std::string& folder : GetParam().other_folders) proc.AddFolder(folder);
  FakeClock clock;
  for (size_t kept_files : {size_t{0}, size_t{64}}) {
    ProcFs fs(proc.Root(), Seams(clock, kept_files));
    // The second snapshot reads the stat files that the first one kept open.
    for (int snapshot = 1; snapshot <= 2; ++snapshot) {
      SCOPED_TRACE("kept files " + std::to_string(kept_files) + ", snapshot " +
                   std::to_string(snapshot));
      NextEntry end = NextEntry::kEntry;
      EXPECT_EQ(ListAll(fs, &end), GetParam().expected);
      EXPECT_EQ(end, NextEntry::kEnd);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcFsListTest, testing::ValuesIn(ListCases()),
                         [](const auto& info) { return info.param.name; });

TEST(ProcFsTest, MissingRootIsRefused) {
  ProcFs fs("/nonexistent/tolvane-proc");
  EXPECT_FALSE(fs.Processes().Open().IsOk());
  EXPECT_FALSE(fs.Threads().Open(1).IsOk());
}

TEST(ProcFsTest, ListingThatBreaksOffFails) {
  FakeProc proc;
  proc.Add(Ordinary(100, "/bin/sh"));
  ProcFs fs(proc.Root());
  ASSERT_TRUE(fs.Processes().Open().IsOk());
  std::filesystem::remove_all(proc.Root());  // the directory being listed is gone
  ProcessEntry entry;
  EXPECT_EQ(fs.Processes().Next(&entry), NextEntry::kFailed);
  fs.Processes().Close();
}

TEST(ProcFsTest, ListingFailsWhenDescriptorsRunOut) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers check a virtual call's object through a pipe of their own, which cannot be
  // had while the descriptors are used up, and then report a bad object where there is none.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  // A process that cannot be read for want of descriptors has not ended: skipping it would
  // report a false end, so the listing fails and the tick keeps its baseline.
  FakeProc proc;
  proc.Add(Ordinary(100, "/bin/sh"));
  ProcFs fs(proc.Root());
  ASSERT_TRUE(fs.Processes().Open().IsOk());
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  rlimit lowered = saved;
  lowered.rlim_cur = 64;
  setrlimit(RLIMIT_NOFILE, &lowered);
  std::vector<int> filler;
  for (int fd; (fd = dup(0)) >= 0;) filler.push_back(fd);
  ProcessEntry entry;
  const NextEntry step = fs.Processes().Next(&entry);
  for (int fd : filler) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(step, NextEntry::kFailed);
  fs.Processes().Close();
}

TEST(ProcFsTest, EachSnapshotSeesTheTreeAnew) {
  FakeProc proc;
  proc.Add(Ordinary(100, "/bin/sh"));
  ProcFs fs(proc.Root());
  EXPECT_EQ(ListAll(fs), (Listed{{100, "sh"}}));
  proc.Remove("100");
  proc.Add(Ordinary(200, "/bin/cat"));
  EXPECT_EQ(ListAll(fs), (Listed{{200, "cat"}}));
}

TEST(ProcFsTest, SingleThreadedProcessIsItsOwnThread) {
  FakeProc proc;
  proc.Add(Ordinary(100, "/bin/sh"));  // no task folder: it is never needed
  ProcFs fs(proc.Root());
  std::vector<ThreadEntry> threads = Threads(fs, 100);
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads[0].tid, 100u);
  EXPECT_EQ(threads[0].owner_pid, 100u);
}

// A stat file that holds no stat line tells nothing of the process: its threads are not read.
TEST(ProcFsTest, AStatFileThatIsNoStatLineIsAFailure) {
  FakeProc proc;
  proc.Add(Ordinary(100, "/bin/sh"));
  std::ofstream(proc.Root() + "/100/stat") << "not a stat line\n";
  ProcFs fs(proc.Root());
  EXPECT_FALSE(fs.Threads().Open(100).IsOk());
  fs.Threads().Close();
}

TEST(ProcFsTest, MultiThreadedProcessesListAllTasksAtOneScanInEveryFewInTurn) {
  FakeProc proc;
  std::vector<uint32_t> pids;  // one whose turn comes at each scan
  for (uint32_t pid = 100; pid < 100 + ProcFs::kFullListingEvery; ++pid) pids.push_back(pid);
  for (uint32_t pid : pids) AddMultiThreaded(proc, pid);
  proc.AddFolder("100/task/not-a-thread");
  FakeClock clock;
  ProcFs fs(proc.Root(), Seams(clock));
  std::map<uint32_t, std::vector<int>> full_scans;  // pid -> the scans that listed all its threads
  for (int scan = 0; scan < 3 * kEvery; ++scan) {
    SCOPED_TRACE("scan " + std::to_string(scan));
    Probed probed = ProbeAll(fs);
    int full_now = 0;
    for (uint32_t pid : pids) {
      const std::vector<uint32_t>& tids = probed.delivered[pid];
      if (tids == ThreadsOf(pid)) {
        full_scans[pid].push_back(scan);
        ++full_now;
      } else {
        EXPECT_EQ(tids, std::vector<uint32_t>{pid}) << "between its full listings, process " << pid;
      }
    }
    EXPECT_EQ(full_now, 1) << "the full listings spread evenly over the scans";
  }
  for (uint32_t pid : pids) {
    ASSERT_EQ(full_scans[pid].size(), 3u) << "process " << pid;
    EXPECT_EQ(full_scans[pid][1] - full_scans[pid][0], kEvery);
    EXPECT_EQ(full_scans[pid][2] - full_scans[pid][1], kEvery);
  }
}

TEST(ProcFsTest, EndedProcessHasNoThreads) {
  FakeProc proc;
  ProcFs fs(proc.Root());
  ASSERT_TRUE(fs.Threads().Open(100).IsOk());
  ThreadEntry entry;
  EXPECT_EQ(fs.Threads().Next(&entry), NextEntry::kEnd);
  fs.Threads().Close();
}

TEST(ProcFsTest, FileNamedLikeADeletedOneKeepsItsName) {
  FakeProc proc;
  proc.Add(Ordinary(100, proc.AddFile("bin/x (deleted)")));
  ProcFs fs(proc.Root());
  EXPECT_EQ(ListAll(fs), (Listed{{100, "x (deleted)"}}));
}

struct ZombieLeaderCase {
  std::string name;
  std::vector<char> other_threads;  // the states of threads 101, 102, ...
  Listed expected;
};

class ProcFsZombieLeaderTest : public testing::TestWithParam<ZombieLeaderCase> {};

// A leader whose main thread has ended is a zombie; while another thread of its group runs, the
// program runs, named from that thread's executable.
TEST_P(ProcFsZombieLeaderTest, ListedWhileAThreadOfItRuns) {
  const ZombieLeaderCase& c = GetParam();
  FakeProc proc;
  FakeProcess leader = WithComm(100, "server", Exe::kMissing);
  leader.state = 'Z';
  leader.threads = 1 + static_cast<int>(c.other_threads.size());
  proc.Add(leader);
  proc.AddThread(100, 100, 'Z');
  uint32_t tid = 101;
  for (char state : c.other_threads) {
    proc.AddThread(100, tid++, state, state == 'S' ? Exe::kLink : Exe::kMissing, "/usr/bin/server");
  }
  ProcFs fs(proc.Root());
  EXPECT_EQ(ListAll(fs), c.expected);
  EXPECT_EQ(ListAll(fs), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcFsZombieLeaderTest,
    testing::Values(ZombieLeaderCase{"ThreadRunning", {'X', 'S'}, {{100, "server"}}},
                    ZombieLeaderCase{"ThreadsEnded", {'X', 'Z'}, {}},
                    ZombieLeaderCase{"AloneInItsGroup", {}, {}}),
    [](const auto& info) { return info.param.name; });

// --- names that stay --------------------------------------------------------------------------

TEST(ProcFsNameTest, NameTakenAtFirstSightStaysWhileTheProcessRuns) {
  FakeProc proc;
  FakeProcess p = WithCmdline(WithComm(100, "a-long-program-", Exe::kLink),
                              Bytes("./a-long-program-name-dumpflip\0"));
  p.exe_target = "/opt/a-long-program-name-dumpflip";
  proc.Add(p);
  ProcFs fs(proc.Root());
  const Listed expected{{100, "a-long-program-name-dumpflip"}};
  EXPECT_EQ(ListAll(fs), expected);
  proc.UpdateExe(100, Exe::kUnreadable);  // it made itself non-dumpable
  EXPECT_EQ(ListAll(fs), expected);
  proc.UpdateExe(100, Exe::kLink, "/opt/elsewhere");
  EXPECT_EQ(ListAll(fs), expected);

  // Seen first while its executable cannot be read, it gets the same name from argv[0].
  ProcFs other(proc.Root());
  proc.UpdateExe(100, Exe::kUnreadable);
  EXPECT_EQ(ListAll(other), expected);
}

TEST(ProcFsNameTest, AnExecNamesTheProcessAnew) {
  FakeProc proc;
  FakeProcess p = WithComm(100, "sh", Exe::kLink);
  p.exe_target = "/bin/sh";
  proc.Add(p);
  ProcFs fs(proc.Root());
  EXPECT_EQ(ListAll(fs), (Listed{{100, "sh"}}));
  p.comm = "cat";
  proc.Update(p);
  proc.UpdateExe(100, Exe::kLink, "/usr/bin/cat");
  EXPECT_EQ(ListAll(fs), (Listed{{100, "cat"}}));
}

// Programs whose names share their first 15 bytes share their command name too: the new start of
// the code tells the exec.
TEST(ProcFsNameTest, AnExecUnderTheSameCommandNameNamesTheProcessAnew) {
  FakeProc proc;
  FakeProcess p = WithComm(100, "x86_64-linux-gn", Exe::kLink);
  p.exe_target = "/usr/bin/x86_64-linux-gnu-gcc-12";
  proc.Add(p);
  ProcFs fs(proc.Root());
  EXPECT_EQ(ListAll(fs), (Listed{{100, "x86_64-linux-gnu-gcc-12"}}));
  proc.UpdateExe(100, Exe::kLink, "/usr/bin/x86_64-linux-gnu-ld.bfd");
  p.start_code = 1;  // not shown (the process made itself non-dumpable): nothing to tell
  proc.Update(p);
  EXPECT_EQ(ListAll(fs), (Listed{{100, "x86_64-linux-gnu-gcc-12"}}));
  p.start_code = 0x5000;
  proc.Update(p);
  EXPECT_EQ(ListAll(fs), (Listed{{100, "x86_64-linux-gnu-gcc-12"}}));
  p.start_code = 0x7000;
  proc.Update(p);
  EXPECT_EQ(ListAll(fs), (Listed{{100, "x86_64-linux-gnu-ld.bfd"}}));
}

TEST(ProcFsNameTest, AReusedPidWithANewProgramIsAStopAndAStart) {
  FakeProc proc;
  proc.Add(Ordinary(100, "/bin/sh"));
  proc.Add(Ordinary(200, "/usr/bin/keeper"));
  ProcFs fs(proc.Root());
  fakes::CallLog calls;
  fakes::FakeClock clock;
  fakes::FakeBeeper beeper{&calls};
  fakes::FakeFiles files{&calls};
  fakes::FakeFolder folder;
  fakes::FakeDiagnostics diagnostics;
  fakes::FakeCheckBoxes options;
  fakes::FakeEventList list{&calls};
  monitor::Monitor monitor(
      {fs.Processes(), fs.Threads(), fs.Hung(), clock, beeper, files, folder, diagnostics}, options,
      list);
  monitor.Reset();
  monitor.Tick();
  monitor.Tick();
  ASSERT_TRUE(list.lines.empty());

  // Same pid, same command name: only the start time tells the new process from the old one.
  proc.Remove("100");
  FakeProcess newcomer = Ordinary(100, "/usr/bin/newcomer");
  newcomer.start_time = 9000;
  proc.Add(newcomer);
  monitor.Tick();
  ASSERT_EQ(list.lines.size(), 2u);
  EXPECT_TRUE(list.lines[0].starts_with("<Stop>") && list.lines[0].ends_with("] sh"))
      << list.lines[0];
  EXPECT_TRUE(list.lines[1].starts_with("<Start>") && list.lines[1].ends_with("] newcomer"))
      << list.lines[1];
}

// A CPU clock that the test sets for each pid.
class FakeCpu final : public platform::linux_os::ProcessCpuClock {
 public:
  std::optional<uint64_t> Nanoseconds(uint32_t pid) override {
    auto it = ns.find(pid);
    if (it == ns.end()) return std::nullopt;
    return it->second;
  }
  std::map<uint32_t, uint64_t> ns;
};

// While a process's CPU clock stands still nothing of it is read again; once it moves, all is.
TEST(ProcFsNameTest, NothingIsReadOfAProcessWhoseThreadsDidNotRun) {
  FakeProc proc;
  FakeProcess p = WithComm(100, "sh", Exe::kLink);
  p.exe_target = "/bin/sh";
  proc.Add(p);
  FakeClock clock;
  FakeCpu cpu;
  cpu.ns[100] = 5000;
  platform::linux_os::ProcFsSeams seams = Seams(clock);
  seams.cpu = &cpu;
  ProcFs fs(proc.Root(), seams);
  EXPECT_EQ(ListAll(fs), (Listed{{100, "sh"}}));
  p.comm = "cat";
  proc.Update(p);
  proc.UpdateExe(100, Exe::kLink, "/usr/bin/cat");
  EXPECT_EQ(ListAll(fs), (Listed{{100, "sh"}})) << "the clock has not moved";
  cpu.ns[100] = 5001;
  EXPECT_EQ(ListAll(fs), (Listed{{100, "cat"}}));
  p.state = 'Z';
  proc.Update(p);
  cpu.ns[100] = 5002;
  EXPECT_EQ(ListAll(fs), Listed{});
  EXPECT_EQ(ListAll(fs), Listed{});
}

// --- scans between whole listings -----------------------------------------------------------

// A tree that tells the last pid given, with the CPU clocks of its processes: a process made
// takes the next pid and gets a clock; one that ends loses its clock (as the kernel's can no
// longer be read), and its folder.
class WalkedTree {
 public:
  WalkedTree() {
    proc.SetPidMax(1000);
    proc.SetLastPid(last);
    seams = Seams(clock);
    seams.cpu = &cpu;
  }
  uint32_t Make(const std::string& name) {
    const uint32_t pid = ++last;
    proc.Add(Ordinary(pid, "/usr/bin/" + name));
    cpu.ns[pid] = 1;
    proc.SetLastPid(last);
    return pid;
  }
  void End(uint32_t pid) {
    proc.Remove(std::to_string(pid));
    cpu.ns.erase(pid);
  }
  FakeProc proc;
  FakeClock clock;
  FakeCpu cpu;
  platform::linux_os::ProcFsSeams seams;
  uint32_t last = 100;
};

// Between whole listings only the known processes and the pids given since are read: a folder
// that no pid given since explains waits for the next whole listing.
TEST(ProcFsWalkTest, ReadsTheKnownAndTheNewPidsAndListsTheTreeOnceInAWhile) {
  WalkedTree tree;
  const uint32_t a = tree.Make("a");
  ProcFs fs(tree.proc.Root(), tree.seams);
  EXPECT_EQ(ListAll(fs), (Listed{{a, "a"}}));
  EXPECT_TRUE(fs.ListedWhole());
  // Below the pids given just before the first scan, which the next one reads again.
  tree.proc.Add(Ordinary(20, "/usr/bin/unexplained"));
  tree.cpu.ns[20] = 1;
  const uint32_t b = tree.Make("b");
  EXPECT_EQ(ListAll(fs), (Listed{{a, "a"}, {b, "b"}}));
  EXPECT_FALSE(fs.ListedWhole());
  for (uint32_t scan = 2; scan < ProcFs::kWholeListingEvery; ++scan) {
    ASSERT_EQ(ListAll(fs), (Listed{{a, "a"}, {b, "b"}})) << scan;
  }
  EXPECT_EQ(ListAll(fs), (Listed{{20, "unexplained"}, {a, "a"}, {b, "b"}}));
  EXPECT_TRUE(fs.ListedWhole());
}

// Without a listing, the clock tells an end: a thread of another process may take the pid's
// folder over (a thread's id has a stat line too), and is no process.
TEST(ProcFsWalkTest, AProcessWhoseClockCannotBeReadHasEnded) {
  WalkedTree tree;
  const uint32_t a = tree.Make("a");
  const uint32_t b = tree.Make("b");
  ProcFs fs(tree.proc.Root(), tree.seams);
  EXPECT_EQ(ListAll(fs), (Listed{{a, "a"}, {b, "b"}}));
  tree.cpu.ns.erase(a);  // ended; its folder now holds a thread's stat line
  tree.proc.Add(Ordinary(a, "/usr/bin/a-thread"));
  tree.End(b);
  EXPECT_EQ(ListAll(fs), Listed{});
  EXPECT_FALSE(fs.ListedWhole());
  EXPECT_EQ(fs.KnownProcesses(), 0u);
}

// A pid given whose process is not yet made out (a fork under way: no clock yet) is read again
// at the next scan; a thread's id (no process clock, ever) is never listed.
TEST(ProcFsWalkTest, ANewPidThatIsNoProcessYetIsReadOnceMore) {
  WalkedTree tree;
  ProcFs fs(tree.proc.Root(), tree.seams);
  const uint32_t keeper = tree.Make("keeper");
  EXPECT_EQ(ListAll(fs), (Listed{{keeper, "keeper"}}));
  const uint32_t forking = tree.Make("forked");
  tree.cpu.ns.erase(forking);
  const uint32_t thread = tree.Make("thread");
  tree.cpu.ns.erase(thread);
  EXPECT_EQ(ListAll(fs), (Listed{{keeper, "keeper"}}));
  tree.cpu.ns[forking] = 1;
  EXPECT_EQ(ListAll(fs), (Listed{{keeper, "keeper"}, {forking, "forked"}}));
  tree.cpu.ns[thread] = 1;  // too late: a second look has passed it
  EXPECT_EQ(ListAll(fs), (Listed{{keeper, "keeper"}, {forking, "forked"}}));
  EXPECT_FALSE(fs.ListedWhole());
}

// The pids handed out just before a whole listing are read once more at the next scan: one may
// have been given while its process was not yet in the tree.
TEST(ProcFsWalkTest, APidGivenJustBeforeAWholeListingIsReadAgain) {
  WalkedTree tree;
  const uint32_t keeper = tree.Make("keeper");
  const uint32_t late = ++tree.last;
  tree.proc.SetLastPid(tree.last);
  ProcFs fs(tree.proc.Root(), tree.seams);
  EXPECT_EQ(ListAll(fs), (Listed{{keeper, "keeper"}}));
  tree.proc.Add(Ordinary(late, "/usr/bin/late"));
  tree.cpu.ns[late] = 1;
  EXPECT_EQ(ListAll(fs), (Listed{{keeper, "keeper"}, {late, "late"}}));
}

// Hints that the test sets: the pids told to have changed, and whether that is all of them.
class FakeHints final : public platform::linux_os::ChangeHints {
 public:
  bool TakeChanged(std::vector<uint32_t>* pids) override {
    *pids = told;
    told.clear();
    return whole;
  }
  std::vector<uint32_t> told;
  bool whole = true;
};

// Told what changed, a walk reads a process only when it was told to have changed, at the turn
// of every process's thread probe (one scan in kEvery, the same scans for all), or when it is
// stuck; told nothing in full, it reads them all.
TEST(ProcFsWalkTest, ToldWhatChangedItReadsOnlyThoseBetweenTheirTurns) {
  WalkedTree tree;
  const uint32_t a = tree.Make("a");
  FakeHints hints;
  ProcFs fs(tree.proc.Root(), tree.seams);
  fs.UseHints(&hints);
  int scans = 0;
  auto scan = [&] {
    ++scans;
    return ListAll(fs);
  };
  ASSERT_EQ(scan(), (Listed{{a, "a"}}));  // scan 1, a whole listing
  auto exec = [&](const std::string& name) {
    FakeProcess p = Ordinary(a, "/usr/bin/" + name);
    p.comm = name;
    tree.proc.Update(p);
    tree.proc.UpdateExe(a, Exe::kLink, "/usr/bin/" + name);
    ++tree.cpu.ns[a];
  };
  exec("b");
  while (scans + 1 < kEvery) EXPECT_EQ(scan(), (Listed{{a, "a"}})) << "not told, not its turn";
  EXPECT_EQ(scan(), (Listed{{a, "b"}})) << "scan " << scans << ": its turn";
  exec("c");
  hints.told = {a};
  EXPECT_EQ(scan(), (Listed{{a, "c"}})) << "told";
  exec("d");
  hints.whole = false;
  EXPECT_EQ(scan(), (Listed{{a, "d"}})) << "what changed is not known in full";
  hints.whole = true;
  FakeProcess stuck = Ordinary(a, "/usr/bin/d");
  stuck.comm = "d";
  stuck.state = 'D';
  tree.proc.Update(stuck);
  ++tree.cpu.ns[a];
  while (scans + 1 < 2 * kEvery) EXPECT_EQ(scan(), (Listed{{a, "d"}}));  // not read, as it was
  EXPECT_EQ(scan(), (Listed{{a, "d"}}));                                 // its turn shows it stuck
  exec("e");
  EXPECT_EQ(scan(), (Listed{{a, "e"}})) << "a stuck process is read at every scan";
  EXPECT_FALSE(fs.ListedWhole());
}

// A thread found stuck keeps its process read at every scan, told what changed or not: a thread
// that answers again a moment before 5 s is never told hung.
TEST(ProcFsWalkTest, ToldWhatChangedAProcessWithAStuckThreadIsReadAtEveryScan) {
  WalkedTree tree;
  const uint32_t pid = ++tree.last;
  tree.proc.SetLastPid(pid);
  FakeProcess server = AddMultiThreaded(tree.proc, pid);
  tree.cpu.ns[pid] = 1;
  const uint32_t worker = ThreadsOf(pid)[1];
  FakeHints hints;
  ProcFs fs(tree.proc.Root(), tree.seams);
  fs.UseHints(&hints);
  int scans = 0;
  auto scan = [&] {
    ++scans;
    const bool hung = ProbeAll(fs).Hung(worker);
    tree.clock.AdvanceMs(kTickMs);
    return hung;
  };
  scan();  // scan 1
  SetState(tree.proc, server, worker, 'D');
  ++tree.cpu.ns[pid];
  while (scans < kEvery) scan();  // the last one is the turn: the worker is found stuck
  for (int i = 1; i < kHangScans; ++i) ASSERT_FALSE(scan()) << "stuck for less than 5 s";
  SetState(tree.proc, server, worker, 'S');
  ++tree.cpu.ns[pid];
  for (int i = 0; i < kEvery; ++i) EXPECT_FALSE(scan()) << "answering again, scan " << i;
}

// Opens a scan and, where it tells that it repeats the last one, ends it there (true); else
// reads it whole into *listed (false).
bool ScanOrRepeat(ProcFs& fs, Listed* listed) {
  listed->clear();
  if (!fs.Processes().Open().IsOk()) return false;
  ProcessEntry entry;
  const bool repeat = fs.Processes().EndIfRepeat();
  if (repeat) {
    EXPECT_EQ(fs.Processes().Next(&entry), NextEntry::kEnd) << "a repeat delivers nothing";
  } else {
    while (fs.Processes().Next(&entry) == NextEntry::kEntry) {
      listed->emplace_back(entry.pid, std::string(entry.exe_name));
    }
  }
  fs.Processes().Close();
  std::sort(listed->begin(), listed->end());
  return repeat;
}

// A tree of a and b (and a server of three threads, pid 103) told what changed, scanned once
// whole; then the case's change, and the scan that is or is not a repeat of the last one.
struct RepeatTree {
  RepeatTree() {
    a = tree.Make("a");
    b = tree.Make("b");
    server = AddMultiThreaded(tree.proc, ++tree.last);
    tree.proc.SetLastPid(tree.last);
    tree.cpu.ns[server.pid] = 1;
  }
  Listed All() const { return {{a, "a"}, {b, "b"}, {server.pid, "server"}}; }
  WalkedTree tree;
  FakeHints hints;
  uint32_t a = 0;
  uint32_t b = 0;
  FakeProcess server;
};

struct RepeatCase {
  std::string name;
  std::function<void(RepeatTree&)> before;  // before the first scan
  std::function<void(RepeatTree&, ProcFs&)> between;
  bool repeats;
};

class ProcFsRepeatTest : public ::testing::TestWithParam<RepeatCase> {};

// What it must show: a scan that repeats delivers nothing, and the next scan that reads, at the
// turn of every process, lists what a whole listing lists.
TEST_P(ProcFsRepeatTest, RepeatsOnlyWhereAWalkWouldPassOverEveryProcess) {
  RepeatTree t;
  if (GetParam().before) GetParam().before(t);
  ProcFs fs(t.tree.proc.Root(), t.tree.seams);
  fs.UseHints(&t.hints);
  Listed listed;
  ASSERT_FALSE(ScanOrRepeat(fs, &listed));  // scan 1: a whole listing
  ASSERT_TRUE(fs.ListedWhole());
  GetParam().between(t, fs);
  EXPECT_EQ(ScanOrRepeat(fs, &listed), GetParam().repeats);
  for (int scan = 0; scan < 2 * kEvery; ++scan) ScanOrRepeat(fs, &listed);
  Listed whole;
  ProcFs fresh(t.tree.proc.Root(), t.tree.seams);
  ASSERT_FALSE(ScanOrRepeat(fresh, &whole));
  t.hints.whole = false;  // now every process is read
  ASSERT_FALSE(ScanOrRepeat(fs, &listed));
  EXPECT_EQ(listed, whole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcFsRepeatTest,
    ::testing::ValuesIn(std::vector<RepeatCase>{
        {"NothingChanged", nullptr, [](RepeatTree&, ProcFs&) {}, true},
        {"ToldOfAKnownProcess", nullptr, [](RepeatTree& t, ProcFs&) { t.hints.told = {t.a}; },
         false},
        {"ToldOfAPidNotKnown", nullptr, [](RepeatTree& t, ProcFs&) { t.hints.told = {150}; }, true},
        {"NotToldInFull", nullptr, [](RepeatTree& t, ProcFs&) { t.hints.whole = false; }, false},
        {"ANewProcess", nullptr, [](RepeatTree& t, ProcFs&) { t.tree.Make("c"); }, false},
        {"ANewPidThatIsNoProcessYet", nullptr,
         [](RepeatTree& t, ProcFs&) {
           // A fork under way: it is a process by the next scan, which must still look at it.
           t.tree.proc.SetLastPid(++t.tree.last);
         },
         true},
        {"TheTurnOfEveryProcess", nullptr,
         [](RepeatTree&, ProcFs& fs) {
           Listed listed;
           for (int scan = 2; scan < kEvery; ++scan) ScanOrRepeat(fs, &listed);
         },
         false},
        {"AProcessInUninterruptibleSleep",
         [](RepeatTree& t) {
           FakeProcess p = Ordinary(t.b, "/usr/bin/b");
           p.state = 'D';
           t.tree.proc.Update(p);
         },
         [](RepeatTree&, ProcFs&) {}, false},
        {"AStuckThread", nullptr,
         [](RepeatTree& t, ProcFs& fs) {
           SetState(t.tree.proc, t.server, ThreadsOf(t.server.pid)[1], 'D');
           ++t.tree.cpu.ns[t.server.pid];
           for (int scan = 2; scan <= kEvery; ++scan) ProbeAll(fs);  // the turn finds it
         },
         false},
        {"AProgramWhoseFirstThreadEnded",
         [](RepeatTree& t) {
           // A zombie leader whose other threads run: read at every scan till they end.
           SetState(t.tree.proc, t.server, t.server.pid, 'Z');
           for (uint32_t tid : {ThreadsOf(t.server.pid)[1], ThreadsOf(t.server.pid)[2]}) {
             t.tree.proc.AddThread(t.server.pid, tid, 'S', Exe::kLink, "/usr/bin/server");
           }
         },
         [](RepeatTree&, ProcFs&) {}, false},
        {"ThePidsWentRound", nullptr,
         [](RepeatTree& t, ProcFs&) {
           // Past pid_max and back to low pids: the tree is listed whole.
           t.tree.last = 10;
           t.tree.Make("c");
         },
         false},
    }),
    [](const auto& info) { return info.param.name; });

// A pid given since the last scan that is no process yet lets the scan repeat, and is looked at
// once more at the next one, which then delivers it.
TEST(ProcFsRepeatTest, ANewPidPassedOverByARepeatIsLookedAtOnceMore) {
  RepeatTree t;
  ProcFs fs(t.tree.proc.Root(), t.tree.seams);
  fs.UseHints(&t.hints);
  Listed listed;
  ASSERT_FALSE(ScanOrRepeat(fs, &listed));
  ASSERT_TRUE(ScanOrRepeat(fs, &listed));  // the pids given before the whole listing, again
  const uint32_t forked = ++t.tree.last;
  t.tree.proc.SetLastPid(forked);
  ASSERT_TRUE(ScanOrRepeat(fs, &listed));
  t.tree.proc.Add(Ordinary(forked, "/usr/bin/c"));
  t.tree.cpu.ns[forked] = 1;
  EXPECT_FALSE(ScanOrRepeat(fs, &listed));
  Listed all = t.All();
  all.emplace_back(forked, "c");
  EXPECT_EQ(listed, all);
}

// A pid passed over as no process yet at a scan that then finds a new process is looked at once
// more, and delivered once when it has become a process.
TEST(ProcFsRepeatTest, APidRetriedBesideANewProcessIsDeliveredOnce) {
  RepeatTree t;
  ProcFs fs(t.tree.proc.Root(), t.tree.seams);
  fs.UseHints(&t.hints);
  Listed listed;
  ASSERT_FALSE(ScanOrRepeat(fs, &listed));
  const uint32_t forked = ++t.tree.last;  // a fork under way
  t.tree.proc.SetLastPid(forked);
  const uint32_t made = t.tree.Make("c");
  ASSERT_FALSE(ScanOrRepeat(fs, &listed));
  t.tree.proc.Add(Ordinary(forked, "/usr/bin/d"));
  t.tree.cpu.ns[forked] = 1;
  ASSERT_FALSE(ScanOrRepeat(fs, &listed));
  Listed all = t.All();
  all.emplace_back(forked, "d");
  all.emplace_back(made, "c");
  EXPECT_EQ(listed, all);
}

struct WholeCase {
  std::string name;
  uint32_t new_last;  // the last pid given at the second scan
  bool whole;
};

// Pids that went round past pid_max, or more of them than are worth reading one by one, make the
// scan a whole listing.
class ProcFsWholeTest : public testing::TestWithParam<WholeCase> {};

TEST_P(ProcFsWholeTest, ListsTheTreeWhenThePidsSaySo) {
  WalkedTree tree;
  tree.proc.SetPidMax(200);  // going round from 101 to 7 gives only 105 pids
  const uint32_t a = tree.Make("a");
  ProcFs fs(tree.proc.Root(), tree.seams);
  ASSERT_EQ(ListAll(fs), (Listed{{a, "a"}}));
  tree.proc.Add(Ordinary(7, "/usr/bin/low"));
  tree.cpu.ns[7] = 1;
  tree.proc.SetLastPid(GetParam().new_last);
  const Listed listed = ListAll(fs);
  EXPECT_EQ(fs.ListedWhole(), GetParam().whole);
  EXPECT_EQ(listed.size(), GetParam().whole ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcFsWholeTest,
    testing::Values(WholeCase{"NoNewPid", 101, false}, WholeCase{"WentRound", 7, true},
                    WholeCase{"AsManyAsAreRead", 101 + ProcFs::kMostNewPids, false},
                    WholeCase{"MoreThanAreRead", 102 + ProcFs::kMostNewPids, true}),
    [](const testing::TestParamInfo<WholeCase>& info) { return info.param.name; });

// --- descriptors ------------------------------------------------------------------------------

// Holds every free descriptor but `spare` under a lowered limit, and gives them all back.
class DescriptorSqueeze {
 public:
  DescriptorSqueeze(rlim_t limit, int spare) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd; (fd = dup(0)) >= 0;) held_.push_back(fd);
    for (int i = 0; i < spare && !held_.empty(); ++i) {
      close(held_.back());
      held_.pop_back();
    }
  }
  ~DescriptorSqueeze() {
    for (int fd : held_) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> held_;
};

TEST(ProcFsDescriptorTest, KeepsAtMostHalfOfTheFreeDescriptors) {
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  std::vector<int> open_now;
  for (int i = 0; i < 40; ++i) open_now.push_back(dup(0));
  rlimit lowered = saved;
  lowered.rlim_cur = 200;
  setrlimit(RLIMIT_NOFILE, &lowered);
  size_t in_use = 0;
  for (int fd = 0; fd < 200; ++fd) in_use += fcntl(fd, F_GETFD) >= 0 ? 1 : 0;
  const size_t budget = platform::linux_os::KeptFileBudget();
  {
    DescriptorSqueeze squeeze(200, 1);
    EXPECT_EQ(platform::linux_os::KeptFileBudget(), 0u) << "one free descriptor";
  }
  setrlimit(RLIMIT_NOFILE, &saved);
  for (int fd : open_now) close(fd);
  EXPECT_EQ(budget, (200 - in_use) / 2);
}

// A read short of descriptors gets the kept files back before the scan would fail, and from then
// on the look keeps half as many as it had: whoever took the descriptors may still need them.
TEST(ProcFsDescriptorTest, KeptFilesAreGivenBackBeforeAScanWouldFailAndHalved) {
  FakeProc proc;
  for (uint32_t pid = 100; pid < 120; ++pid) proc.Add(Ordinary(pid, "/bin/sh"));
  FakeClock clock;
  fakes::FakeDiagnostics diagnostics;
  platform::linux_os::ProcFsSeams seams = Seams(clock, 64);
  seams.diagnostics = &diagnostics;
  ProcFs fs(proc.Root(), seams);
  EXPECT_EQ(ListAll(fs).size(), 20u);
  EXPECT_EQ(fs.KeptFiles(), 21u) << "the listing and each stat file";
  // Each time a new process's stat file needs a descriptor of its own while none is free.
  struct Shortage {
    uint32_t new_pid;
    size_t kept_stat_files;  // at most, from then on
  };
  for (const Shortage& shortage : {Shortage{120, 10}, Shortage{121, 5}}) {
    SCOPED_TRACE(shortage.new_pid);
    proc.Add(Ordinary(shortage.new_pid, "/bin/cat"));
    const size_t running = shortage.new_pid - 100 + 1;
    NextEntry end = NextEntry::kEntry;
    {
      DescriptorSqueeze squeeze(256, 0);
      EXPECT_EQ(ListAll(fs, &end).size(), running);
    }
    EXPECT_EQ(end, NextEntry::kEnd);
    // With descriptors to spare again, the scans read every stat file and keep only half.
    EXPECT_EQ(ListAll(fs).size(), running);
    EXPECT_EQ(ListAll(fs).size(), running);
    EXPECT_EQ(fs.KeptFiles(), shortage.kept_stat_files + 1);
  }
  EXPECT_TRUE(diagnostics.warnings.empty());
}

TEST(ProcFsDescriptorTest, AScanShortOfDescriptorsSaysSoOnceAndAgainWhenItRecovers) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers check a virtual call's object through a pipe of their own, which cannot be
  // had while the descriptors are used up, and then report a bad object where there is none.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  FakeProc proc;
  proc.Add(Ordinary(100, "/bin/sh"));
  FakeClock clock;
  fakes::FakeDiagnostics diagnostics;
  platform::linux_os::ProcFsSeams seams = Seams(clock, 0);  // nothing kept: each scan opens
  seams.diagnostics = &diagnostics;
  ProcFs fs(proc.Root(), seams);
  {
    DescriptorSqueeze squeeze(256, 0);
    EXPECT_FALSE(fs.Processes().Open().IsOk());
    EXPECT_FALSE(fs.Processes().Open().IsOk());
  }
  ASSERT_EQ(diagnostics.warnings.size(), 1u);
  EXPECT_NE(diagnostics.warnings[0].find("too many open files"), std::string::npos);
  {
    DescriptorSqueeze squeeze(256, 1);  // the listing, but no stat file
    NextEntry end = NextEntry::kEntry;
    EXPECT_EQ(ListAll(fs, &end), Listed{});
    EXPECT_EQ(end, NextEntry::kFailed);
  }
  EXPECT_EQ(diagnostics.warnings.size(), 1u);
  EXPECT_EQ(ListAll(fs), (Listed{{100, "sh"}}));
  EXPECT_EQ(ListAll(fs), (Listed{{100, "sh"}}));
  ASSERT_EQ(diagnostics.warnings.size(), 2u);
  EXPECT_EQ(diagnostics.warnings[1], "the process list can be read again");
  EXPECT_EQ(fs.KeptFiles(), 0u);
}

// --- hung threads -----------------------------------------------------------------------------

TEST(ProcFsHangTest, SingleThreadStuckFiveSecondsIsHung) {
  FakeProc proc;
  FakeProcess p = Ordinary(100, "/bin/stuck");
  p.state = 'D';
  proc.Add(p);
  FakeClock clock;
  ProcFs fs(proc.Root(), Seams(clock));
  EXPECT_TRUE(HungThreads(fs).empty());
  clock.AdvanceMs(4999);
  EXPECT_TRUE(HungThreads(fs).empty());
  clock.AdvanceMs(1);
  EXPECT_EQ(HungThreads(fs), std::vector<uint32_t>{100});
}

struct StuckCase {
  std::string name;
  uint32_t tid;   // the thread of process 100 that gets stuck
  int from_scan;  // the first scan that sees it in 'D'
};

class ProcFsStuckThreadTest : public testing::TestWithParam<StuckCase> {};

// A stuck thread is found by the first full listing after it got stuck (at once for the first
// thread, whose state the process's own stat line tells), probed at every scan from then on, and
// hung from 5 s after it was found; the other threads of its process are never hung.
TEST_P(ProcFsStuckThreadTest, FoundWithinFourScansAndHungFiveSecondsLater) {
  const StuckCase& c = GetParam();
  FakeProc proc;
  FakeProcess p = AddMultiThreaded(proc, 100);
  FakeClock clock;
  ProcFs fs(proc.Root(), Seams(clock));
  std::optional<int> found;
  for (int scan = 0; scan < c.from_scan + kEvery + 2 * kHangScans; ++scan) {
    SCOPED_TRACE("scan " + std::to_string(scan));
    if (scan == c.from_scan) SetState(proc, p, c.tid, 'D');
    Probed probed = ProbeAll(fs);
    if (!found && scan >= c.from_scan && probed.Delivered(100, c.tid)) found = scan;
    if (!found) {
      EXPECT_EQ(probed.hung, std::vector<uint32_t>{});
    } else {
      EXPECT_TRUE(probed.Delivered(100, c.tid)) << "a stuck thread is probed at every scan";
      bool hung = scan - *found >= kHangScans;
      EXPECT_EQ(probed.hung, hung ? std::vector<uint32_t>{c.tid} : std::vector<uint32_t>{});
    }
    clock.AdvanceMs(kTickMs);
  }
  ASSERT_TRUE(found.has_value());
  EXPECT_LT(*found - c.from_scan, kEvery);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcFsStuckThreadTest,
                         testing::Values(StuckCase{"WorkerFromScan0", 1002, 0},
                                         StuckCase{"WorkerFromScan1", 1002, 1},
                                         StuckCase{"WorkerFromScan2", 1002, 2},
                                         StuckCase{"WorkerFromScan3", 1002, 3},
                                         StuckCase{"FirstThreadFromScan1", 100, 1}),
                         [](const auto& info) { return info.param.name; });

TEST(ProcFsHangTest, StuckWorkerThatAnswersAgainIsNoLongerHungNorProbedAtEveryScan) {
  FakeProc proc;
  FakeProcess p = AddMultiThreaded(proc, 100);
  SetState(proc, p, 1002, 'D');
  FakeClock clock;
  ProcFs fs(proc.Root(), Seams(clock));
  int scans = ScansUntilHung(fs, clock, 1002);
  EXPECT_GE(scans, kHangScans);
  EXPECT_LT(scans, kHangScans + kEvery);

  SetState(proc, p, 1002, 'S');
  EXPECT_FALSE(ProbeAll(fs).Hung(1002));
  clock.AdvanceMs(kTickMs);
  int delivered = 0;
  for (int scan = 0; scan < 2 * kEvery; ++scan) {
    Probed probed = ProbeAll(fs);
    EXPECT_FALSE(probed.Hung(1002));
    delivered += probed.Delivered(100, 1002) ? 1 : 0;
    clock.AdvanceMs(kTickMs);
  }
  EXPECT_EQ(delivered, 2) << "only the full listings deliver a thread that answers";

  SetState(proc, p, 1002, 'D');  // a new episode: its count starts anew
  scans = ScansUntilHung(fs, clock, 1002);
  EXPECT_GE(scans, kHangScans);
  EXPECT_LT(scans, kHangScans + kEvery);
}

TEST(ProcFsHangTest, LeavingUninterruptibleSleepStartsTheCountAnew) {
  FakeProc proc;
  FakeProcess p = Ordinary(100, "/bin/stuck");
  p.state = 'D';
  proc.Add(p);
  FakeClock clock;
  ProcFs fs(proc.Root(), Seams(clock));
  HungThreads(fs);
  clock.AdvanceMs(4000);
  p.state = 'S';
  proc.Update(p);
  HungThreads(fs);
  p.state = 'D';
  proc.Update(p);
  clock.AdvanceMs(500);
  HungThreads(fs);  // stuck again from here
  clock.AdvanceMs(4999);
  EXPECT_TRUE(HungThreads(fs).empty());
  clock.AdvanceMs(1);
  EXPECT_EQ(HungThreads(fs), std::vector<uint32_t>{100});
}

TEST(ProcFsHangTest, ThreadMissingFromARoundIsForgotten) {
  FakeProc proc;
  FakeProcess p = Ordinary(100, "/bin/stuck");
  p.state = 'D';
  proc.Add(p);
  FakeClock clock;
  ProcFs fs(proc.Root(), Seams(clock));
  HungThreads(fs);
  proc.Remove("100");
  clock.AdvanceMs(3000);
  HungThreads(fs);  // gone in this round
  proc.Add(p);      // a new process under the same identifier, stuck too
  clock.AdvanceMs(3000);
  EXPECT_TRUE(HungThreads(fs).empty());
}

}  // namespace
}  // namespace tolvane::linux_test
