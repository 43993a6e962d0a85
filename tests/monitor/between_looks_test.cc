// Every program: process events between two looks, corrected by the looks, bounded under floods.
#include "monitor/between_looks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_process_events.h"
#include "fakes/monitor_rig.h"

namespace tolvane::monitor {
namespace {

using Processes = std::vector<std::pair<uint32_t, std::string>>;

// The monitoring with process events; the looks' own reports carry the fake clock's 13:05:09.
struct EveryRig : fakes::MonitorRig {
  // The tests queue events here by hand. Their last argument is the second after 14:00:00, so a
  // line's time tells whether an event or a look (13:05:09) reported the change.
  fakes::FakeProcessEvents events;
  EveryRig() { monitor.WatchBetween(events); }

  // One look: the scripted snapshot is queued, then a tick takes it. Events a case queued before
  // this call are applied in the same tick, since the cases never drain by themselves. The
  // parameter hides the rig's member of the same name, hence this->.
  void Look(Processes processes) {
    this->processes.Push(fakes::Listing(std::move(processes)));
    monitor.Tick();
  }
  // The list lines as "Start name hh:mm:ss", or the line itself when it tells no change.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const std::string& line : list.lines) {
      // A count such as "2 programs started and ended too fast to list" does not begin with '<'
      // and has no columns to cut, so it passes through whole.
      if (line[0] != '<') {
        out.push_back(line);
        continue;
      }
      const std::string kind = line.substr(0, 7) == "<Start>" ? "Start " : "Stop ";
      // The columns are fixed: the time takes the 8 characters from index 20 and the name runs
      // from index 30 to the end. A change in the line format must be followed here.
      out.push_back(kind + line.substr(30) + " " + line.substr(20, 8));
    }
    return out;
  }
};

// The quiet state most cases begin with and return to. A look at it after some events shows
// whether they left anything behind, because a leftover process would be reported as a Stop.
const Processes kBase = {{1, "bash"}, {2, "init"}};

struct EventCase {
  std::string name;
  std::function<void(EveryRig&)> run;
  std::vector<std::string> lines;
};

class BetweenLooksTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(BetweenLooksTest, ReportsTheseLines) {
  EveryRig rig;
  GetParam().run(rig);
  EXPECT_EQ(rig.Lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, BetweenLooksTest,
                         ::testing::ValuesIn(std::vector<EventCase>{
                             {"ShortProgramEachWithItsOwnTime",
                              [](EveryRig& r) {
                                // Process 10 forks as a second bash, which tells nothing, and
                                // becomes cc1 at second 1. Process 11 has no fork event and starts
                                // and ends within second 3, yet both its lines appear. The closing
                                // look adds nothing.
                                r.Look(kBase);
                                r.events.Fork(10, 1, 1);
                                r.events.Exec(10, "cc1", 1);
                                r.events.Exit(10, 2);
                                r.events.Exec(11, "as", 3);
                                r.events.Exit(11, 3);
                                r.Look(kBase);
                              },
                              {"Start cc1 14:00:01", "Stop cc1 14:00:02", "Start as 14:00:03",
                               "Stop as 14:00:03"}},
                             {"NothingBeforeTheFirstLook",
                              [](EveryRig& r) {
                                // Until a first look there is nothing to compare with, so this
                                // exec is silent. The look does not list process 10, so its later
                                // exit is silent too.
                                r.events.Exec(10, "early", 1);
                                r.Look(kBase);
                                r.events.Exit(10, 2);
                                r.Look(kBase);
                              },
                              {}},
                             {"AnotherProcessOfARunningNameIsNoStart",
                              [](EveryRig& r) {
                                // Changes are judged by name, not by process: bash goes from one
                                // process to two and back to one, so the name neither appears nor
                                // disappears.
                                r.Look(kBase);
                                r.events.Exec(10, "bash", 1);
                                r.events.Exit(10, 2);
                                r.Look(kBase);
                              },
                              {}},
                             {"ForkedChildKeepsTheNameWhenItsParentEnds",
                              [](EveryRig& r) {
                                // The fork gives process 10 its parent's name, so daemon still has
                                // a process when 1 exits. Without that, the exit would report a
                                // Stop and the next look a Start.
                                r.Look({{1, "daemon"}, {2, "init"}});
                                r.events.Fork(10, 1, 1);
                                r.events.Exit(1, 1);
                                r.Look({{10, "daemon"}, {2, "init"}});
                              },
                              {}},
                             {"ExecOfTheLastProcessOfAName",
                              [](EveryRig& r) {
                                // An exec is both a start and an end: zsh gains its first process
                                // and bash loses its last. Both lines carry the exec's time, the
                                // Start first, and the look that follows agrees and adds nothing.
                                r.Look(kBase);
                                r.events.Exec(1, "zsh", 4);
                                r.Look({{1, "zsh"}, {2, "init"}});
                              },
                              {"Start zsh 14:00:04", "Stop bash 14:00:04"}},
                             {"LookCorrectsALostEnd",
                              [](EveryRig& r) {
                                // No exit comes for process 10. The look finds it missing and
                                // reports the Stop with its own time, as the real end is unknown.
                                r.Look(kBase);
                                r.events.Exec(10, "vi", 1);
                                r.Look(kBase);
                              },
                              {"Start vi 14:00:01", "Stop vi 13:05:09"}},
                             {"LookSeesWhatNoEventTold",
                              [](EveryRig& r) {
                                // No event announced 3 and 4, so the look reports them itself,
                                // sorted by name: cron before sshd although listed after it.
                                r.Look(kBase);
                                r.Look({{1, "bash"}, {2, "init"}, {3, "sshd"}, {4, "cron"}});
                              },
                              {"Start cron 13:05:09", "Start sshd 13:05:09"}},
                             {"ExecSeenByTheLookBeforeItsEventCame",
                              [](EveryRig& r) {
                                // The look has already reported top, so the late exec of process 3
                                // under the same name must not give a second Start. The exit still
                                // supplies the exact time of the Stop.
                                r.Look(kBase);
                                r.Look({{1, "bash"}, {2, "init"}, {3, "top"}});
                                r.events.Exec(3, "top", 1);
                                r.events.Exit(3, 2);
                                r.Look(kBase);
                              },
                              {"Start top 13:05:09", "Stop top 14:00:02"}},
                             {"ALookThatSawTheChildBeforeItsForkCame",
                              [](EveryRig& r) {
                                // The late fork must not give process 10 its parent's name again:
                                // turning cc1 into bash would report a Stop, and the exec after it
                                // a second Start.
                                r.Look(kBase);
                                r.Look({{1, "bash"}, {2, "init"}, {10, "cc1"}});
                                r.events.Fork(10, 1, 1);
                                r.events.Exec(10, "cc1", 1);
                                r.events.Exit(10, 2);
                                r.Look(kBase);
                              },
                              {"Start cc1 13:05:09", "Stop cc1 14:00:02"}},
                             {"AnEndedProcessTheLookStillListsIsNoNewStart",
                              [](EveryRig& r) {
                                // The exit event outranks a snapshot that still lists process 10.
                                // Taking the listing at its word would report cc1 a second time.
                                r.Look(kBase);
                                r.events.Exec(10, "cc1", 1);
                                r.events.Exit(10, 1);
                                r.Look({{1, "bash"}, {2, "init"}, {10, "cc1"}});
                                r.Look(kBase);
                              },
                              {"Start cc1 14:00:01", "Stop cc1 14:00:01"}},
                             {"ExecsGoneBeforeTheyWereNamedAreCounted",
                              [](EveryRig& r) {
                                // An empty name means there is nothing to list, so the two execs
                                // are added up and told as one line.
                                r.Look(kBase);
                                r.events.Exec(10, "", 1);
                                r.events.Exec(11, "", 1);
                                r.Look(kBase);
                              },
                              {"2 programs started and ended too fast to list"}},
                             {"StartOffStillReportsStops",
                              [](EveryRig& r) {
                                // The Start option silences the Start line alone; ls must still be
                                // tracked for its Stop to be reported.
                                r.options.Set(platform::Option::kStart, 0);
                                r.Look(kBase);
                                r.events.Exec(10, "ls", 1);
                                r.events.Exit(10, 2);
                                r.Look(kBase);
                              },
                              {"Stop ls 14:00:02"}},
                             {"LostEventsAreCountedUntilTheLook",
                              [](EveryRig& r) {
                                // After a loss, programs are counted rather than listed until the
                                // next look: 3 lost events and the exec of make give 4.
                                r.Look(kBase);
                                r.events.Lose(3);
                                r.events.Exec(10, "make", 1);
                                r.events.Exit(10, 2);
                                r.Look(kBase);
                              },
                              {"4 programs started and ended too fast to list"}},
                         }),
                         [](const auto& info) { return info.param.name; });

// A flood of execs: some are listed, the rest counted, the episode told once when it calms.
TEST(BetweenLooksFlood, ListsABoundedNumberAndCountsTheRest) {
  EveryRig rig;
  rig.Look(kBase);
  constexpr int kPerSpell = 1000;
  // Never set back between spells, so the 3000 programs have distinct numbers and names, from 100
  // to 3099.
  uint32_t pid = 100;
  for (int spell = 0; spell < 3; ++spell) {
    for (int i = 0; i < kPerSpell; ++i, ++pid) {
      // Appended rather than "p" + std::to_string(pid): GCC 12 takes that insert at the front for
      // an overlapping copy at -O3 (a false -Wrestrict).
      std::string name = "p";
      name += std::to_string(pid);
      rig.events.Exec(pid, std::move(name), 1);
      rig.events.Exit(pid, 1);
    }
    rig.Look(kBase);
  }
  // The limit is on lines and holds for all three spells together: the looks in between do not
  // renew it while the flood lasts.
  const size_t listed = rig.list.lines.size();
  EXPECT_EQ(listed, static_cast<size_t>(BetweenLooks::kListedPerLook));
  rig.Look(kBase);  // a quiet spell ends the episode
  ASSERT_EQ(rig.list.lines.size(), listed + 1);
  // A listed program takes two lines, Start and Stop, so half the limit is the number of programs
  // listed. Were the limit 100, 50 would be listed and 2950 counted.
  const uint64_t counted = 3 * kPerSpell - BetweenLooks::kListedPerLook / 2;
  EXPECT_EQ(rig.list.lines.back(),
            std::to_string(counted) + " programs started and ended too fast to list");
  // Nothing of the flood stays in memory.
  EXPECT_EQ(rig.monitor.Between()->Processes(), kBase.size());
  EXPECT_EQ(rig.monitor.Between()->Names(), kBase.size());
  // The next short program is listed again.
  rig.events.Exec(9000, "after", 5);
  rig.events.Exit(9000, 6);
  rig.Look(kBase);
  // Three more lines than during the flood: the count, then the Start and Stop of "after".
  EXPECT_EQ(rig.list.lines.size(), listed + 3);
  EXPECT_EQ(rig.Lines().back(), "Stop after 14:00:06");
}

// A count not yet told when the run ends is told then.
TEST(BetweenLooksFlood, TheEndTellsACountNotYetTold) {
  EveryRig rig;
  rig.Look(kBase);
  rig.events.Lose(7);
  // Draining applies the loss without a look, so the count is held back until Finish.
  rig.monitor.DrainEvents();
  EXPECT_TRUE(rig.list.lines.empty());
  rig.monitor.Finish();
  EXPECT_EQ(rig.Lines(), std::vector<std::string>{"7 programs started and ended too fast to list"});
}

// A drain applies a bounded number of events, so a flood cannot hold up the tick.
TEST(BetweenLooksFlood, OneDrainTakesABoundedNumberOfEvents) {
  EveryRig rig;
  rig.Look(kBase);
  // Twice what one drain takes, so exactly one full portion must remain. The numbers belong to no
  // known process.
  for (uint32_t i = 0; i < 2 * BetweenLooks::kEventsPerDrain; ++i) rig.events.Exit(5000 + i);
  rig.monitor.DrainEvents();
  EXPECT_EQ(rig.events.Waiting(), static_cast<size_t>(BetweenLooks::kEventsPerDrain));
}

// Without process events the tick is the plain look: the same lines for the same snapshots.
TEST(BetweenLooksPlain, LooksAloneReportAsWithoutEvents) {
  EveryRig every;
  fakes::MonitorRig plain;
  // Includes the awkward steps for names: two processes called a appear at once, then one of them
  // ends while the other keeps the name alive.
  const std::vector<Processes> looks = {
      kBase, {{1, "bash"}, {3, "a"}, {4, "a"}}, {{1, "bash"}, {4, "a"}, {5, "b"}}, {{1, "x"}}};
  for (const Processes& look : looks) {
    every.Look(look);
    plain.processes.Push(fakes::Listing(look));
    plain.monitor.Tick();
  }
  // Compared as raw lines, so order, times and format must match as well as the names.
  EXPECT_EQ(every.list.lines, plain.list.lines);
}

}  // namespace
}  // namespace tolvane::monitor
