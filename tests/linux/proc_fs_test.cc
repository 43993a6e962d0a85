// ProcFs over a fake /proc tree: which processes are listed, under which name, and their threads.
#include "platform/linux/proc_fs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "linux/fake_proc.h"

namespace tolvane::linux_test {
namespace {

using platform::NextEntry;
using platform::ProcessEntry;
using platform::ThreadEntry;
using platform::linux_os::MonotonicClock;
using platform::linux_os::ProcFs;
using Listed = std::vector<std::pair<uint32_t, std::string>>;

// Time stands still until a test moves it, so a hang of five seconds is tested exactly and without
// waiting. ProcFs sees later advances of the clock handed to it, so each test declares the clock
// before the ProcFs.
class FakeClock final : public MonotonicClock {
 public:
  int64_t NowNanoseconds() override { return now_ns; }
  void AdvanceMs(int64_t ms) { now_ns += ms * 1'000'000; }
  int64_t now_ns = 1'000'000'000;
};

// Every process of one snapshot, by pid; *end gets how the listing ended.
Listed ListAll(ProcFs& fs, NextEntry* end = nullptr) {
  Listed listed;
  // A refused open gives an empty list and leaves *end untouched, so a caller can tell it from an
  // empty tree only by the value it put there beforehand.
  if (!fs.Processes().Open()) return listed;
  ProcessEntry entry;
  NextEntry step;
  // Both kEnd and kFailed leave the loop; step keeps which of them it was.
  while ((step = fs.Processes().Next(&entry)) == NextEntry::kEntry) {
    listed.emplace_back(entry.pid, std::string(entry.exe_name));
  }
  fs.Processes().Close();
  if (end != nullptr) *end = step;
  // A directory yields its entries in no fixed order; sorting makes the result comparable with a
  // written-out list.
  std::sort(listed.begin(), listed.end());
  return listed;
}

// A refused open and a listing that fails midway are not reported: they look like no threads or
// fewer threads.
std::vector<ThreadEntry> Threads(ProcFs& fs, uint32_t pid) {
  std::vector<ThreadEntry> threads;
  if (!fs.Threads().Open(pid)) return threads;
  ThreadEntry entry;
  while (fs.Threads().Next(&entry) == NextEntry::kEntry) threads.push_back(entry);
  fs.Threads().Close();
  return threads;
}

// One tick's worth of probing: every thread of every listed process, the hung ones returned.
std::vector<uint32_t> HungThreads(ProcFs& fs) {
  std::vector<uint32_t> hung;
  if (!fs.Processes().Open()) return hung;
  ProcessEntry process;
  while (fs.Processes().Next(&process) == NextEntry::kEntry) {
    // A process whose threads cannot be opened is passed over and the round goes on. The thread
    // listing runs while the process listing is still open, so neither may disturb the other.
    if (!fs.Threads().Open(process.pid)) continue;
    ThreadEntry thread;
    while (fs.Threads().Next(&thread) == NextEntry::kEntry) {
      // Asking also feeds the timing: each call records whether the thread is stuck now. Tests
      // therefore call this function even where they ignore its result.
      if (fs.Hung().IsHungThread(thread.tid)) hung.push_back(thread.tid);
    }
    fs.Threads().Close();
  }
  fs.Processes().Close();
  std::sort(hung.begin(), hung.end());
  return hung;
}

// The comm ("comm100" for pid 100) differs from the executable's name, so a listing that wrongly
// used comm would show up.
FakeProcess Ordinary(uint32_t pid, std::string exe_target) {
  FakeProcess p;
  p.pid = pid;
  p.comm = "comm" + std::to_string(pid);
  p.exe_target = std::move(exe_target);
  return p;
}

// For kUnreadable and kMissing no link is created, so the placeholder target never reaches the
// tree.
FakeProcess WithComm(uint32_t pid, std::string comm, Exe exe) {
  FakeProcess p = Ordinary(pid, "/usr/bin/unused");
  p.comm = std::move(comm);
  p.exe = exe;
  return p;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Expected is ordered by pid, as ListAll sorts.
struct ListCase {
  std::string name;
  std::vector<FakeProcess> processes;
  std::vector<std::string> other_folders;  // folders in the root without a process in them
  Listed expected;
};

std::vector<ListCase> ListCases() {
  // It has a valid exe link and an ordinary state, so only its flags can keep it out of the list.
  FakeProcess kernel_thread = Ordinary(2, "/usr/bin/looks-real");
  kernel_thread.flags = 0x00208040;
  FakeProcess zombie = Ordinary(101, "/usr/bin/gone");
  zombie.state = 'Z';
  FakeProcess vanished = Ordinary(300, "/usr/bin/vanished");
  vanished.has_stat = false;
  // The comm "a) (b" gives the stat line "100 (a) (b) S ...", so the name must run to the last
  // closing parenthesis, not the first. Pid 4294967295 is the largest that fits 32 bits and is
  // listed; the folder 4294967296 is one too many and must not wrap round to 0.
  return {
      {"ExecutableFileName", {Ordinary(100, "/usr/bin/bash")}, {}, {{100, "bash"}}},
      {"DeletedSuffixRemoved", {Ordinary(100, "/opt/app/tool (deleted)")}, {}, {{100, "tool"}}},
      {"KernelThreadSkipped", {kernel_thread, Ordinary(100, "/bin/sh")}, {}, {{100, "sh"}}},
      {"ZombieSkipped", {zombie, Ordinary(100, "/bin/sh")}, {}, {{100, "sh"}}},
      {"CommWhenExeUnreadable", {WithComm(100, "a) (b", Exe::kUnreadable)}, {}, {{100, "a) (b"}}},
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
  // Keeping no stat files open and keeping up to 64 must give the same lists. Each value gets a
  // new ProcFs, so nothing is carried over.
  for (size_t kept_files : {size_t{0}, size_t{64}}) {
    ProcFs fs(proc.Root(), clock, kept_files);
    // The second snapshot reads the stat files that the first one kept open.
    for (int snapshot = 1; snapshot <= 2; ++snapshot) {
      SCOPED_TRACE("kept files " + std::to_string(kept_files) + ", snapshot " +
                   std::to_string(snapshot));
      // Preset to a value that no finished listing leaves behind: the kEnd check below then also
      // proves that the open succeeded.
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
  EXPECT_FALSE(fs.Processes().Open());
  EXPECT_FALSE(fs.Threads().Open(1));
}

TEST(ProcFsTest, ListingThatBreaksOffFails) {
  FakeProc proc;
  proc.Add(Ordinary(100, "/bin/sh"));
  ProcFs fs(proc.Root());
  ASSERT_TRUE(fs.Processes().Open());
  std::filesystem::remove_all(proc.Root());  // the directory being listed is gone
  ProcessEntry entry;
  // A listing cut short must not pass for a complete one, hence kFailed and not kEnd.
  EXPECT_EQ(fs.Processes().Next(&entry), NextEntry::kFailed);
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

TEST(ProcFsTest, MultiThreadedProcessListsItsTasks) {
  FakeProc proc;
  FakeProcess p = Ordinary(100, "/bin/server");
  // The count in the stat line is what tells this process from a single-threaded one, so it must
  // be above 1 for the task folder to matter.
  p.threads = 3;
  proc.Add(p);
  for (uint32_t tid : {100u, 101u, 105u}) proc.AddThread(100, tid, 'S');
  proc.AddFolder("100/task/not-a-thread");
  ProcFs fs(proc.Root());
  std::vector<uint32_t> tids;
  for (const ThreadEntry& t : Threads(fs, 100)) {
    EXPECT_EQ(t.owner_pid, 100u);
    tids.push_back(t.tid);
  }
  std::sort(tids.begin(), tids.end());
  EXPECT_EQ(tids, (std::vector<uint32_t>{100, 101, 105}));
}

TEST(ProcFsTest, EndedProcessHasNoThreads) {
  FakeProc proc;
  ProcFs fs(proc.Root());
  // Unlike a missing root, a process that has ended is no error: the open succeeds and the listing
  // is simply empty.
  ASSERT_TRUE(fs.Threads().Open(100));
  ThreadEntry entry;
  EXPECT_EQ(fs.Threads().Next(&entry), NextEntry::kEnd);
  fs.Threads().Close();
}

// --- hung threads -----------------------------------------------------------------------------

TEST(ProcFsHangTest, SingleThreadStuckFiveSecondsIsHung) {
  FakeProc proc;
  FakeProcess p = Ordinary(100, "/bin/stuck");
  p.state = 'D';
  proc.Add(p);
  FakeClock clock;
  ProcFs fs(proc.Root(), clock);
  EXPECT_TRUE(HungThreads(fs).empty());
  clock.AdvanceMs(4999);
  EXPECT_TRUE(HungThreads(fs).empty());
  // 4999 + 1 = 5000 ms since the first stuck probe: the limit itself already counts as hung.
  clock.AdvanceMs(1);
  EXPECT_EQ(HungThreads(fs), std::vector<uint32_t>{100});
}

TEST(ProcFsHangTest, OnlyTheStuckThreadOfAProcessIsHung) {
  FakeProc proc;
  FakeProcess p = Ordinary(100, "/bin/server");
  p.threads = 2;
  proc.Add(p);
  proc.AddThread(100, 100, 'S');
  proc.AddThread(100, 102, 'D');
  FakeClock clock;
  ProcFs fs(proc.Root(), clock);
  for (int tick = 0; tick < 10; ++tick) {  // 0 to 4.5 s
    EXPECT_TRUE(HungThreads(fs).empty()) << "tick " << tick;
    clock.AdvanceMs(500);
  }
  // Ten advances of 500 ms have brought the clock to 5.0 s after the first probe.
  EXPECT_EQ(HungThreads(fs), std::vector<uint32_t>{102});
}

TEST(ProcFsHangTest, LeavingUninterruptibleSleepStartsTheCountAnew) {
  FakeProc proc;
  FakeProcess p = Ordinary(100, "/bin/stuck");
  p.state = 'D';
  proc.Add(p);
  FakeClock clock;
  ProcFs fs(proc.Root(), clock);
  HungThreads(fs);
  clock.AdvanceMs(4000);
  p.state = 'S';
  proc.Update(p);
  // This pass must see the thread awake. Without it the count from 0 ms would run on, and the
  // check at 9499 ms would find the thread hung. With it the count restarts at 4500 ms and is full
  // at 9500 ms.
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
  ProcFs fs(proc.Root(), clock);
  HungThreads(fs);
  proc.Remove("100");
  clock.AdvanceMs(3000);
  // A thread is dropped when a round begins and the round before did not probe it, so this pass
  // without pid 100 is needed. Otherwise the new process would inherit the count and be hung at
  // 6000 ms.
  HungThreads(fs);  // gone in this round
  proc.Add(p);      // a new process under the same identifier, stuck too
  clock.AdvanceMs(3000);
  EXPECT_TRUE(HungThreads(fs).empty());
}

}  // namespace
}  // namespace tolvane::linux_test
