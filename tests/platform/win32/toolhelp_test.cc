// The Tool Help process and thread lists and the hung test on the running system.
#include "platform/win32/toolhelp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::platform::win32 {
namespace {

// Runs the process list, the thread list and the hung test against the live system, where the
// test's own process and thread are the entries sure to be there. A list is opened, read with Next
// until the answer is no longer an entry, and closed. Both lists share a scan counter owned by the
// test: opening the process list raises it, and the thread list is expected to keep one snapshot
// until the next scan.
struct Listed {
  std::vector<ProcessEntry> entries;
  // Copies made while each entry is the current one, so the checks do not depend on exe_name after
  // a later Next. Index i here belongs to entries[i].
  std::vector<std::string> names;
  NextEntry last = NextEntry::kFailed;
};

Listed ListAll(ToolhelpProcesses& processes) {
  Listed listed;
  ProcessEntry entry;
  // Keeps the answer that ended the loop: kEnd tells a complete list from one cut short by a
  // failure. The caller opens and closes the list.
  while ((listed.last = processes.Next(&entry)) == NextEntry::kEntry) {
    listed.entries.push_back(entry);
    listed.names.emplace_back(entry.exe_name);
  }
  return listed;
}

std::vector<uint32_t> ThreadIds(ToolhelpThreads& threads, uint32_t pid) {
  std::vector<uint32_t> ids;
  // A failed Open gives the same empty list as a process without threads, so a caller cannot tell
  // the two apart.
  if (!threads.Open(pid).IsOk()) return ids;
  ThreadEntry thread;
  while (threads.Next(&thread) == NextEntry::kEntry) {
    EXPECT_EQ(thread.owner_pid, pid);
    ids.push_back(thread.tid);
  }
  threads.Close();
  return ids;
}

bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
  for (uint32_t each : ids) {
    if (each == id) return true;
  }
  return false;
}

TEST(ToolhelpProcessesTest, ListsThisProcessAndEndsWithEndOfList) {
  uint64_t scans = 0;
  ToolhelpProcesses processes(scans);
  ASSERT_TRUE(processes.Open().IsOk());
  const Listed listed = ListAll(processes);
  processes.Close();
  EXPECT_EQ(listed.last, NextEntry::kEnd);
  EXPECT_EQ(scans, 1u);
  bool found = false;
  for (size_t i = 0; i < listed.entries.size(); ++i) {
    if (listed.entries[i].pid != GetCurrentProcessId()) continue;
    found = true;
    // Wine may show a process started from Linux without its name for a while.
    if (!listed.names[i].empty()) {
      EXPECT_EQ(listed.names[i], "tolvane_win32_tests.exe");
    }
  }
  EXPECT_TRUE(found);
}

TEST(ToolhelpProcessesTest, EachOpenIsAFreshSnapshotFromTheFirstEntry) {
  uint64_t scans = 0;
  ToolhelpProcesses processes(scans);
  ASSERT_TRUE(processes.Open().IsOk());
  ProcessEntry entry;
  // Takes one entry first, so that the second Open comes in the middle of a list.
  ASSERT_EQ(processes.Next(&entry), NextEntry::kEntry);
  ASSERT_TRUE(processes.Open().IsOk());  // reopening without Close releases the old snapshot
  const Listed listed = ListAll(processes);
  processes.Close();
  EXPECT_EQ(listed.last, NextEntry::kEnd);
  EXPECT_GE(listed.entries.size(), 1u);
  EXPECT_EQ(scans, 2u);
}

TEST(ToolhelpThreadsTest, ServesOnlyTheThreadsOfTheAskedProcess) {
  uint64_t scans = 0;
  ToolhelpProcesses processes(scans);
  ToolhelpThreads threads(scans);
  ASSERT_TRUE(processes.Open().IsOk());
  const Listed listed = ListAll(processes);
  processes.Close();
  EXPECT_TRUE(Contains(ThreadIds(threads, GetCurrentProcessId()), GetCurrentThreadId()));
  for (const ProcessEntry& entry : listed.entries) {
    if (entry.pid != GetCurrentProcessId()) {
      EXPECT_FALSE(Contains(ThreadIds(threads, entry.pid), GetCurrentThreadId()));
    }
  }
  EXPECT_TRUE(ThreadIds(threads, 0xFFFFFFF0u).empty());
}

TEST(ToolhelpThreadsTest, TakesOneThreadSnapshotPerScan) {
  uint64_t scans = 0;
  ToolhelpProcesses processes(scans);
  ToolhelpThreads threads(scans);
  ASSERT_TRUE(processes.Open().IsOk());
  processes.Close();
  // Makes this scan's thread snapshot before the late thread exists. Without this call the first
  // snapshot would already hold that thread.
  ThreadIds(threads, GetCurrentProcessId());

  // A thread that starts after this scan's thread snapshot shows only in the next scan.
  std::atomic<DWORD> late_id{0};
  std::atomic<bool> stop{false};
  std::thread late([&] {
    late_id = GetCurrentThreadId();
    while (!stop) Sleep(1);
  });
  while (late_id == 0) Sleep(1);
  EXPECT_FALSE(Contains(ThreadIds(threads, GetCurrentProcessId()), late_id));
  EXPECT_EQ(threads.SnapshotsTaken(), 1u);

  // Opening the process list is enough to begin the next scan; its entries need not be read.
  ASSERT_TRUE(processes.Open().IsOk());
  processes.Close();
  EXPECT_TRUE(Contains(ThreadIds(threads, GetCurrentProcessId()), late_id));
  EXPECT_EQ(threads.SnapshotsTaken(), 2u);
  // The thread uses the locals of this test by reference, so it is stopped and joined before they
  // go.
  stop = true;
  late.join();
}

TEST(User32HungTestTest, AThreadThatAnswersIsNotHung) {
  User32HungTest hung;
  EXPECT_FALSE(hung.IsHungThread(GetCurrentThreadId()));
}

}  // namespace
}  // namespace tolvane::platform::win32
