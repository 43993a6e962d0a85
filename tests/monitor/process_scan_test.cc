// The process scan: sorted names, failures that leave the list alone, the hung-thread probe.
#include "monitor/process_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_process_list.h"
#include "fakes/fake_runtime.h"

namespace tolvane::monitor {
namespace {

using fakes::FakeDiagnostics;
using fakes::FakeProcessSnapshot;
using fakes::FakeThreads;
using fakes::ScriptedSnapshot;

// Runs a process scan over scripted fakes and checks what it leaves behind. A test queues
// snapshots in the fake process list, calls Scan_Process, then reads the names, the upper index
// and the fakes' counters. One overload answers a bool; the other compares the look with a
// baseline and answers a ScanResult. The scan remembers hangs it has told, so the order of
// snapshots and calls within a test matters.
std::vector<std::string> Names(const Name_List& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

class ScanTest : public ::testing::Test {
 protected:
  FakeProcessSnapshot processes;
  FakeThreads threads;
  FakeDiagnostics diagnostics;
  // Members are built in the order they are declared, so the fakes must stand above the scan built
  // from them. The one threads fake fills two of its places.
  ProcessScan scan{{processes, threads, threads, diagnostics}};
  Name_List proc_now;
  // The highest valid index of proc_now, not its count: three names give 2, one gives 0.
  int32_t proc_now_max = 0;
};

struct SortCase {
  std::string name;
  std::vector<std::string> listed;
  std::vector<std::string> sorted;
};

class SortTest : public ScanTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, DeliversNamesInAscendingOrdinalOrder) {
  processes.PushNames(GetParam().listed);
  ASSERT_TRUE(scan.Scan_Process(proc_now, proc_now_max));
  EXPECT_EQ(Names(proc_now), GetParam().sorted);
  EXPECT_EQ(proc_now_max, static_cast<int32_t>(GetParam().sorted.size()) - 1);
  EXPECT_EQ(processes.closes, 1);
}

// Names sort by unsigned byte value: '1' (0x31), 'A' (0x41), 'a' (0x61). In Utf8ByCodeValue the
// first bytes decide, 0x7A before 0xC3 before 0xE3; as signed chars the last two would be negative
// and come before "z".
INSTANTIATE_TEST_SUITE_P(
    Cases, SortTest,
    ::testing::ValuesIn(std::vector<SortCase>{
        {"SameExecutableTwiceGivesTwoAdjacentEntries",
         {"sshd", "bash", "sshd"},
         {"bash", "sshd", "sshd"}},
        {"DigitsThenCapitalsThenSmallLetters",
         {"b", "B", "a", "1x", "A"},
         {"1x", "A", "B", "a", "b"}},
        {"EmptyNameSortsFirst", {"init", "", "cron"}, {"", "cron", "init"}},
        {"ProperPrefixBeforeLongerName", {"bash5", "bash"}, {"bash", "bash5"}},
        {"SingleProcess", {"only"}, {"only"}},
        {"ListingOrderNeverShows", {"c", "a", "b"}, {"a", "b", "c"}},
        {"Utf8ByCodeValue", {"\xE3\x83\x88", "z", "\xC3\xA9"}, {"z", "\xC3\xA9", "\xE3\x83\x88"}},
        {"NamesKeptByteExact", {"a b,c", "x\ny", "\xFF"}, {"a b,c", "x\ny", "\xFF"}},
    }),
    [](const auto& info) { return info.param.name; });

TEST_F(ScanTest, RefusedSnapshotLeavesListAndUpperIndexAndProbesNothing) {
  processes.PushNames({"a", "b"});
  ASSERT_TRUE(scan.Scan_Process(proc_now, proc_now_max));
  const int probes = threads.opens;
  processes.Push(fakes::Refused());

  EXPECT_FALSE(scan.Scan_Process(proc_now, proc_now_max));
  EXPECT_EQ(Names(proc_now), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(proc_now_max, 1);
  EXPECT_EQ(threads.opens, probes);
  EXPECT_EQ(processes.closes, 1);  // only the good snapshot was open
}

struct FailureCase {
  std::string name;
  ScriptedSnapshot snapshot;
};

class FailureTest : public ScanTest, public ::testing::WithParamInterface<FailureCase> {};

// The first scan leaves one name and upper index 0, and the failed one must change neither. In
// ListingBreaksOffPartWay "a" and "b" precede the failure at index 2, yet neither may reach
// proc_now. Unlike a refused snapshot, this one was open, so closes rises to 2.
TEST_P(FailureTest, ScanWithoutWholeListIsNoListAndStillClosesSnapshot) {
  processes.PushNames({"keep"});
  ASSERT_TRUE(scan.Scan_Process(proc_now, proc_now_max));
  processes.Push(GetParam().snapshot);

  EXPECT_FALSE(scan.Scan_Process(proc_now, proc_now_max));
  EXPECT_EQ(Names(proc_now), (std::vector<std::string>{"keep"}));
  EXPECT_EQ(proc_now_max, 0);
  EXPECT_EQ(processes.closes, 2);
  EXPECT_FALSE(processes.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureTest,
                         ::testing::ValuesIn(std::vector<FailureCase>{
                             {"NoProcessAtAll", {}},
                             {"FirstEntryFails", fakes::FailingAt({{1, "a"}}, 0)},
                             {"ListingBreaksOffPartWay",
                              fakes::FailingAt({{1, "a"}, {2, "b"}, {3, "c"}}, 2)},
                         }),
                         [](const auto& info) { return info.param.name; });

// A look compared with the baseline of an earlier one: listed is what the OS lists now, in its
// order, with pids 1, 2, ... and one thread each (tid 100 + pid).
struct AgainstCase {
  std::string name;
  std::vector<std::string> before;
  std::vector<std::string> listed;
  ScanResult result;
  std::vector<std::string> sorted;  // proc_now after the look
};

class AgainstBaselineTest : public ScanTest, public ::testing::WithParamInterface<AgainstCase> {};

// The result goes by the order of the listing, not by the sorted names: in SameNamesInAnotherOrder
// both looks sort to a, c, c, and the answer is still kChanged.
TEST_P(AgainstBaselineTest, GivesThisResultAndProbesEveryEntryInOrder) {
  processes.cycling = true;
  processes.PushNames(GetParam().before);
  processes.PushNames(GetParam().listed);
  for (uint32_t pid = 1; pid <= GetParam().listed.size(); ++pid) {
    threads.threads.push_back({100 + pid, pid});
  }
  Name_List baseline;
  int32_t baseline_max = 0;
  ASSERT_TRUE(scan.Scan_Process(baseline, baseline_max));
  // These marks show whether the look writes: kUnchanged must leave the name and the 7 alone,
  // while kChanged must replace the list instead of appending to it.
  proc_now.Append("untouched");
  proc_now_max = 7;
  // The baseline scan asked about threads too; only the next look's questions may count.
  threads.asked.clear();

  EXPECT_EQ(scan.Scan_Process(baseline, proc_now, proc_now_max), GetParam().result);
  EXPECT_EQ(Names(proc_now), GetParam().sorted);
  if (GetParam().result == ScanResult::kChanged) {
    EXPECT_EQ(proc_now_max, static_cast<int32_t>(GetParam().sorted.size()) - 1);
  } else {
    EXPECT_EQ(proc_now_max, 7);
  }
  // Even a look that ends in kUnchanged probes the whole listing: three processes give 101, 102,
  // 103.
  std::vector<uint32_t> every;
  for (uint32_t pid = 1; pid <= GetParam().listed.size(); ++pid) every.push_back(100 + pid);
  EXPECT_EQ(threads.asked, every);
}

// ReplacedByANameOfEqualLength keeps the count and the lengths, so only the characters tell aa
// from ab. In LastOnesMissing the new listing matches the start of the old one, so the count must
// be compared too.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgainstBaselineTest,
    ::testing::ValuesIn(std::vector<AgainstCase>{
        {"SameNamesInTheSameOrder",
         {"c", "a", "c"},
         {"c", "a", "c"},
         ScanResult::kUnchanged,
         {"untouched"}},
        {"SameNamesInAnotherOrder",
         {"c", "a", "c"},
         {"c", "c", "a"},
         ScanResult::kChanged,
         {"a", "c", "c"}},
        {"OneInsertedPartWay",
         {"c", "a", "b"},
         {"c", "a", "x", "b"},
         ScanResult::kChanged,
         {"a", "b", "c", "x"}},
        {"LastOnesMissing", {"c", "a", "b"}, {"c"}, ScanResult::kChanged, {"c"}},
        {"OneMoreAtTheEnd", {"c", "a"}, {"c", "a", "b"}, ScanResult::kChanged, {"a", "b", "c"}},
        {"TwoGoneBetweenNamesThatRepeat",
         {"a", "b", "a", "z"},
         {"a", "z"},
         ScanResult::kChanged,
         {"a", "z"}},
        {"ReplacedByANameOfEqualLength",
         {"cc", "aa", "bb"},
         {"cc", "ab", "bb"},
         ScanResult::kChanged,
         {"ab", "bb", "cc"}},
    }),
    [](const auto& info) { return info.param.name; });

TEST_F(ScanTest, ProbeAsksOnlyAboutThreadsOfTheProbedProcess) {
  processes.Push(fakes::Listing({{10, "a"}, {20, "b"}}));
  // Process 10's threads stand apart, and process 30 is not listed. The probe goes process by
  // process, so 101 and 102 come before 201, and 301 is not asked about. Each listed process takes
  // one thread snapshot.
  threads.threads = {{101, 10}, {201, 20}, {102, 10}, {301, 30}};
  ASSERT_TRUE(scan.Scan_Process(proc_now, proc_now_max));
  EXPECT_EQ(threads.asked, (std::vector<uint32_t>{101, 102, 201}));
  EXPECT_EQ(threads.opens, 2);
  EXPECT_EQ(threads.closes, 2);
}

// An episode lasts until a scan finds the thread responding. The first scan warns and the second
// stays silent; the third, with hung empty, ends the episode, so the fourth warns again and the
// total is 2.
TEST_F(ScanTest, HungThreadIsToldOncePerEpisode) {
  processes.Push(fakes::Listing({{10, "editor"}, {20, "shell"}}));
  threads.threads = {{11, 10}, {21, 20}};
  threads.hung = {11};
  scan.Scan_Process(proc_now, proc_now_max);
  scan.Scan_Process(proc_now, proc_now_max);
  ASSERT_EQ(diagnostics.warnings.size(), 1u);
  EXPECT_EQ(diagnostics.warnings[0], "not responding: editor (process 10, thread 11)");

  threads.hung.clear();
  scan.Scan_Process(proc_now, proc_now_max);
  threads.hung = {11};
  scan.Scan_Process(proc_now, proc_now_max);
  EXPECT_EQ(diagnostics.warnings.size(), 2u);
}

// Not reaching a process says nothing about its threads. If the second scan, which fails before
// shell, dropped what was told about thread 21, the third would warn again and the count would be
// 2.
TEST_F(ScanTest, ListingThatBreaksOffDoesNotRetellHangsItDidNotReach) {
  threads.threads = {{11, 10}, {21, 20}};
  threads.hung = {21};
  processes.Push(fakes::Listing({{10, "editor"}, {20, "shell"}}));
  scan.Scan_Process(proc_now, proc_now_max);
  processes.Push(fakes::FailingAt({{10, "editor"}, {20, "shell"}}, 1));  // shell not reached
  scan.Scan_Process(proc_now, proc_now_max);
  processes.Push(fakes::Listing({{10, "editor"}, {20, "shell"}}));
  scan.Scan_Process(proc_now, proc_now_max);
  EXPECT_EQ(diagnostics.warnings.size(), 1u);
}

TEST_F(ScanTest, RefusedThreadSnapshotDoesNotStopTheScan) {
  processes.PushNames({"b", "a"});
  // The names do not depend on the probe. A refused thread snapshot was not opened, so closes must
  // stay 0.
  threads.refused = true;
  ASSERT_TRUE(scan.Scan_Process(proc_now, proc_now_max));
  EXPECT_EQ(Names(proc_now), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(threads.closes, 0);
}

// A snapshot that the OS tells repeats the last one is taken as it stands, unread and unprobed,
// only against a baseline that is the last whole scan; a hang told before stays told.
TEST_F(ScanTest, ARepeatIsTakenUnreadOnlyAgainstTheLastScan) {
  const std::vector<std::pair<uint32_t, std::string>> listed{{10, "editor"}, {20, "shell"}};
  threads.threads = {{11, 10}, {21, 20}};
  threads.hung = {11};
  processes.Push(fakes::Listing(listed));
  Name_List baseline;
  int32_t baseline_max = 0;
  ASSERT_TRUE(scan.Scan_Process(baseline, baseline_max));
  processes.Push(fakes::Repeating(listed));
  proc_now.Append("untouched");

  EXPECT_EQ(scan.Scan_Process(baseline, proc_now, proc_now_max), ScanResult::kUnchanged);
  EXPECT_EQ(processes.repeat_asks, 0) << "a baseline not known to be the last scan";
  EXPECT_EQ(threads.opens, 4);

  const int nexts = processes.nexts;
  const int closes = processes.closes;
  // With the flag set, the scan asks whether the snapshot repeats the last one and, if so, answers
  // without reading an entry. The snapshot was still opened, so it must be closed.
  EXPECT_EQ(scan.Scan_Process(baseline, proc_now, proc_now_max, /*baseline_is_last_scan=*/true),
            ScanResult::kUnchanged);
  EXPECT_EQ(processes.repeat_asks, 1);
  EXPECT_EQ(processes.nexts, nexts) << "nothing read";
  EXPECT_EQ(processes.closes, closes + 1);
  EXPECT_EQ(threads.opens, 4) << "nothing probed";
  EXPECT_EQ(Names(proc_now), std::vector<std::string>{"untouched"});

  // Thread 11 still hangs in this full listing. The unread repeat must not have cleared the record
  // of told hangs, or a second warning would come here.
  processes.Push(fakes::Listing(listed));
  scan.Scan_Process(baseline, proc_now, proc_now_max, true);
  EXPECT_EQ(diagnostics.warnings.size(), 1u) << "the hang told before the repeat is told once";
}

}  // namespace
}  // namespace tolvane::monitor
