// Every program: process events between two looks, corrected by the looks, bounded under floods.
#include "monitor/process_event_reporter.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  fakes::FakeProcessEvents events;
  EveryRig() { monitor.WatchBetween(events); }

  void Look(Processes processes) {
    this->processes.Push(fakes::Listing(std::move(processes)));
    monitor.Tick();
  }
  // A look that the OS tells repeats the last one, of the same processes.
  void Repeat(Processes processes) {
    this->processes.Push(fakes::Repeating(std::move(processes)));
    monitor.Tick();
  }
  // The list lines as "Start name hh:mm:ss", or the line itself when it tells no change.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const std::string& line : list.lines) {
      if (line[0] != '<') {
        out.push_back(line);
        continue;
      }
      const std::string kind = line.substr(0, 7) == "<Start>" ? "Start " : "Stop ";
      out.push_back(kind + line.substr(30) + " " + line.substr(20, 8));
    }
    return out;
  }
};

const Processes kBase = {{1, "bash"}, {2, "init"}};

struct EventCase {
  std::string name;
  std::function<void(EveryRig&)> run;
  std::vector<std::string> lines;
};

class ProcessEventReporterTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(ProcessEventReporterTest, ReportsTheseLines) {
  EveryRig rig;
  GetParam().run(rig);
  EXPECT_EQ(rig.Lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessEventReporterTest,
    ::testing::ValuesIn(std::vector<EventCase>{
        {"ShortProgramEachWithItsOwnTime",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Fork(10, 1, 1);
           r.events.Exec(10, "cc1", 1);
           r.events.Exit(10, 2);
           r.events.Exec(11, "as", 3);
           r.events.Exit(11, 3);
           r.Look(kBase);
         },
         {"Start cc1 14:00:01", "Stop cc1 14:00:02", "Start as 14:00:03", "Stop as 14:00:03"}},
        {"NothingBeforeTheFirstLook",
         [](EveryRig& r) {
           r.events.Exec(10, "early", 1);
           r.Look(kBase);
           r.events.Exit(10, 2);
           r.Look(kBase);
         },
         {}},
        {"AnotherProcessOfARunningNameIsNoStart",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Exec(10, "bash", 1);
           r.events.Exit(10, 2);
           r.Look(kBase);
         },
         {}},
        {"ForkedChildKeepsTheNameWhenItsParentEnds",
         [](EveryRig& r) {
           r.Look({{1, "daemon"}, {2, "init"}});
           r.events.Fork(10, 1, 1);
           r.events.Exit(1, 1);
           r.Look({{10, "daemon"}, {2, "init"}});
         },
         {}},
        {"ExecOfTheLastProcessOfAName",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Exec(1, "zsh", 4);
           r.Look({{1, "zsh"}, {2, "init"}});
         },
         {"Start zsh 14:00:04", "Stop bash 14:00:04"}},
        {"LookCorrectsALostEnd",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Exec(10, "vi", 1);
           r.Look(kBase);
         },
         {"Start vi 14:00:01", "Stop vi 13:05:09"}},
        {"LookSeesWhatNoEventTold",
         [](EveryRig& r) {
           r.Look(kBase);
           r.Look({{1, "bash"}, {2, "init"}, {3, "sshd"}, {4, "cron"}});
         },
         {"Start cron 13:05:09", "Start sshd 13:05:09"}},
        {"ExecSeenByTheLookBeforeItsEventCame",
         [](EveryRig& r) {
           r.Look(kBase);
           r.Look({{1, "bash"}, {2, "init"}, {3, "top"}});
           r.events.Exec(3, "top", 1);
           r.events.Exit(3, 2);
           r.Look(kBase);
         },
         {"Start top 13:05:09", "Stop top 14:00:02"}},
        {"ALookThatSawTheChildBeforeItsForkCame",
         [](EveryRig& r) {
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
           r.Look(kBase);
           r.events.Exec(10, "cc1", 1);
           r.events.Exit(10, 1);
           r.Look({{1, "bash"}, {2, "init"}, {10, "cc1"}});
           r.Look(kBase);
         },
         {"Start cc1 14:00:01", "Stop cc1 14:00:01"}},
        {"ExecsGoneBeforeTheyWereNamedAreCounted",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Exec(10, "", 1);
           r.events.Exec(11, "", 1);
           r.Look(kBase);
         },
         {"2 programs started and ended too fast to list"}},
        {"OneExecGoneBeforeItWasNamedIsCountedAsOne",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Exec(10, "", 1);
           r.Look(kBase);
         },
         {"1 program started and ended too fast to list"}},
        {"StartOffStillReportsStops",
         [](EveryRig& r) {
           r.options.Set(platform::Option::kStart, 0);
           r.Look(kBase);
           r.events.Exec(10, "ls", 1);
           r.events.Exit(10, 2);
           r.Look(kBase);
         },
         {"Stop ls 14:00:02"}},
        {"LostEventsAreCountedUntilTheLook",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Lose(3);
           r.events.Exec(10, "make", 1);
           r.events.Exit(10, 2);
           r.Look(kBase);
         },
         {"4 programs started and ended too fast to list"}},
        {"ExecsGoneBeforeTheyWereNamedAreCountedInAnEpisode",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Lose(2);
           r.events.Exec(10, "", 1);
           r.Look(kBase);
         },
         {"3 programs started and ended too fast to list"}},
        {"AStormKeepsTheEpisodeOnIntoTheNextSpell",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Lose(2);
           for (uint32_t pid = 100; pid < 400; ++pid) {
             r.events.Exec(pid, std::string("p").append(std::to_string(pid)), 1);
             r.events.Exit(pid, 1);
           }
           r.Look(kBase);
           r.events.Exec(10, "vi", 2);
           r.events.Exit(10, 2);
           r.Look(kBase);
         },
         {"303 programs started and ended too fast to list"}},
        {"APidGivenAgainAfterItsEndIsRunning",
         [](EveryRig& r) {
           r.Look({{1, "bash"}, {2, "init"}, {10, "cc1"}});
           r.events.Exit(10, 1);
           r.events.Fork(10, 1, 2);
           r.events.Exec(10, "vi", 2);
           r.Look({{1, "bash"}, {2, "init"}, {10, "vi"}});
           r.Look({{1, "bash"}, {2, "init"}, {10, "vi"}});
         },
         {"Stop cc1 14:00:01", "Start vi 14:00:02"}},
        {"AForkSeenByALookThenRunsAnotherProgram",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Fork(10, 1, 1);
           r.Look({{1, "bash"}, {2, "init"}, {10, "bash"}});
           r.events.Exec(10, "vi", 2);
           r.Look({{1, "bash"}, {2, "init"}, {10, "vi"}});
         },
         {"Start vi 14:00:02"}},
        {"AnEndAfterALookThatFailed",
         [](EveryRig& r) {
           r.Look(kBase);
           r.events.Exec(10, "vi", 1);
           r.processes.Push(fakes::Refused());
           r.monitor.Tick();
           r.events.Exit(10, 2);
           r.Look(kBase);
         },
         {"Start vi 14:00:01", "Stop vi 14:00:02"}},
        {"ANameThatEndedStartsAgain",
         [](EveryRig& r) {
           r.Look({{1, "bash"}, {2, "init"}, {10, "vi"}});
           r.events.Exit(10, 1);
           r.Look(kBase);
           r.events.Fork(11, 1, 2);
           r.events.Exec(11, "vi", 2);
           r.Look({{1, "bash"}, {2, "init"}, {11, "vi"}});
         },
         {"Stop vi 14:00:01", "Start vi 14:00:02"}},
        {"ALookAfterARepeatSeesWhatNoEventTold",
         [](EveryRig& r) {
           r.Look(kBase);
           r.Repeat(kBase);
           r.Look({{1, "bash"}, {2, "init"}, {3, "top"}});
           r.events.Exec(3, "top", 1);
           r.events.Exit(3, 2);
           r.Look(kBase);
         },
         {"Start top 13:05:09", "Stop top 14:00:02"}},
        {"DropsBeforeTheFirstLookAreNotTold",
         [](EveryRig& r) {
           r.events.Drop(30);
           r.Look(kBase);
           r.Look(kBase);
         },
         {}},
    }),
    [](const auto& info) { return info.param.name; });

// A flood of execs: some are listed, the rest counted, the episode told once when it calms.
TEST(ProcessEventReporterFlood, ListsABoundedNumberAndCountsTheRest) {
  EveryRig rig;
  rig.Look(kBase);
  constexpr int kPerSpell = 1000;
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
  const size_t listed = rig.list.lines.size();
  EXPECT_EQ(listed, static_cast<size_t>(ProcessEventReporter::kListedPerLook));
  rig.Look(kBase);  // a quiet spell ends the episode
  ASSERT_EQ(rig.list.lines.size(), listed + 1);
  const uint64_t counted = 3 * kPerSpell - ProcessEventReporter::kListedPerLook / 2;
  EXPECT_EQ(rig.list.lines.back(),
            std::to_string(counted) + " programs started and ended too fast to list");
  // Nothing of the flood stays in memory.
  EXPECT_EQ(rig.monitor.Between()->Processes(), kBase.size());
  EXPECT_EQ(rig.monitor.Between()->Names(), kBase.size());
  // The next short program is listed again.
  rig.events.Exec(9000, "after", 5);
  rig.events.Exit(9000, 6);
  rig.Look(kBase);
  EXPECT_EQ(rig.list.lines.size(), listed + 3);
  EXPECT_EQ(rig.Lines().back(), "Stop after 14:00:06");
}

// The log's records as "Start name" or "Stop name", in their order.
std::vector<std::string> Records(const fakes::MonitorRig& rig) {
  std::vector<std::string> out;
  for (const auto& [path, text] : rig.files.files) {
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      std::string record = text.substr(at, end - at);
      if (!record.empty() && record.back() == '\r') record.pop_back();
      const size_t comma = record.rfind(',');
      out.push_back(record.substr(0, record.find(',')) + " " + record.substr(comma + 1));
    }
  }
  return out;
}

// A flood of one name is summed by itself: the single start of another name in its middle is
// listed and logged, and the log holds only real starts and ends, in their order.
TEST(ProcessEventReporterFlood, AFloodOfOneNameHidesOnlyItself) {
  EveryRig rig;
  rig.options.Set(platform::Option::kLog, 1);
  rig.Look(kBase);
  constexpr int kStarts = 40;
  uint32_t pid = 100;
  for (int i = 0; i < kStarts; ++i, ++pid) {
    if (i == kStarts / 2) {
      rig.events.Exec(99, "backup", 2);
      rig.events.Exit(99, 3);
    }
    rig.events.Exec(pid, "sh", 1);
    rig.events.Exit(pid, 1);
  }
  rig.Look(kBase);
  // Fewer starts, but more than a calm half second has: still summed.
  for (int i = 0; i < 3; ++i, ++pid) {
    rig.events.Exec(pid, "sh", 4);
    rig.events.Exit(pid, 4);
  }
  rig.Look(kBase);
  rig.Look(kBase);  // the flood has calmed down

  std::vector<std::string> expected;
  for (int i = 0; i < ProcessEventReporter::kStartsPerLook; ++i) {
    expected.push_back("Start sh 14:00:01");
    expected.push_back("Stop sh 14:00:01");
  }
  std::vector<std::string> logged;
  for (int i = 0; i < ProcessEventReporter::kStartsPerLook; ++i) {
    logged.push_back("Start sh");
    logged.push_back("Stop sh");
  }
  expected.insert(expected.end(), {"Start backup 14:00:02", "Stop backup 14:00:03"});
  logged.insert(logged.end(), {"Start backup", "Stop backup"});
  const int hidden = kStarts + 3 - ProcessEventReporter::kStartsPerLook;
  expected.push_back("sh: " + std::to_string(hidden) + " starts and ends");
  EXPECT_EQ(rig.Lines(), expected);
  EXPECT_EQ(Records(rig), logged);
}

// The summed count has its thousands grouped.
TEST(ProcessEventReporterFlood, TheSummedCountHasItsThousandsGrouped) {
  EveryRig rig;
  rig.Look(kBase);
  constexpr int kStarts = 1240;
  for (uint32_t pid = 100; pid < 100 + kStarts; ++pid) {
    rig.events.Exec(pid, "sh", 1);
    rig.events.Exit(pid, 1);
  }
  rig.Look(kBase);
  rig.Look(kBase);
  rig.Look(kBase);
  ASSERT_FALSE(rig.Lines().empty());
  EXPECT_EQ(rig.Lines().back(), "sh: 1,235 starts and ends");
}

// While a name is summed the looks report it as the plain look would, from what they saw: a
// process of it that outlives the flood starts once and stops once, in order.
TEST(ProcessEventReporterFlood, ASummedNameThatKeepsRunningIsReportedByTheLooks) {
  EveryRig rig;
  rig.Look(kBase);
  for (uint32_t pid = 100; pid < 120; ++pid) {
    rig.events.Exec(pid, "sh", 1);
    if (pid != 119) rig.events.Exit(pid, 1);
  }
  rig.Look({{1, "bash"}, {2, "init"}, {119, "sh"}});
  rig.Look({{1, "bash"}, {2, "init"}, {119, "sh"}});  // calm: the summing ends
  rig.events.Exit(119, 5);
  rig.Look(kBase);
  std::vector<std::string> expected;
  for (int i = 0; i < ProcessEventReporter::kStartsPerLook; ++i) {
    expected.push_back("Start sh 14:00:01");
    expected.push_back("Stop sh 14:00:01");
  }
  expected.insert(expected.end(),
                  {"Start sh 13:05:09", "sh: 15 starts and ends", "Stop sh 14:00:05"});
  EXPECT_EQ(rig.Lines(), expected);
}

// Events that the OS dropped ask for a look at once, which puts the picture right; the loss is
// told once for its episode, with the number the OS gave.
TEST(ProcessEventReporterLoss, DroppedEventsAreToldOnceAndALookRepairs) {
  EveryRig rig;
  rig.Look(kBase);
  rig.events.Drop(30);
  rig.events.Exec(10, "vi", 1);
  rig.processes.Push(fakes::Listing({{2, "init"}, {10, "vi"}}));
  const int opens = rig.processes.opens;
  rig.monitor.DrainEvents();  // the look runs now, not at the next tick
  EXPECT_EQ(rig.processes.opens, opens + 1);
  rig.events.Drop(7);  // the same episode
  rig.processes.Push(fakes::Listing({{2, "init"}, {10, "vi"}}));
  rig.monitor.DrainEvents();
  rig.Look({{2, "init"}, {10, "vi"}});
  rig.Look({{2, "init"}, {10, "vi"}});
  const std::vector<std::string> lines = rig.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Stop bash 13:05:09");
  EXPECT_EQ(lines[1], "Start vi 13:05:09");
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "the system dropped 37 process events; the looks put the picture right"),
            1);
}

// Whether the picture, after the events since a look of kBase, is still that look: what the
// ticks take as a baseline without filling it anew.
struct PictureCase {
  std::string name;
  std::function<void(fakes::FakeProcessEvents&)> events;
  bool last_look;
};

class PictureIsLastLookTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureIsLastLookTest, AfterTheseEvents) {
  EveryRig rig;
  rig.Look(kBase);
  ASSERT_TRUE(rig.monitor.Between()->PictureIsLastLook());
  GetParam().events(rig.events);
  rig.monitor.DrainEvents();
  EXPECT_EQ(rig.monitor.Between()->PictureIsLastLook(), GetParam().last_look);
  // A look sets the picture again, whatever came before.
  rig.Look(kBase);
  EXPECT_TRUE(rig.monitor.Between()->PictureIsLastLook());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureIsLastLookTest,
    ::testing::ValuesIn(std::vector<PictureCase>{
        {"NoEvent", [](fakes::FakeProcessEvents&) {}, true},
        {"AProgramThatStartedAndEnded",
         [](fakes::FakeProcessEvents& e) {
           e.Fork(10, 1);
           e.Exec(10, "cc1");
           e.Exec(10, "as");
           e.Exit(10);
         },
         true},
        {"ANewProgramStillRunning", [](fakes::FakeProcessEvents& e) { e.Exec(10, "vi"); }, false},
        {"AForkStillRunning", [](fakes::FakeProcessEvents& e) { e.Fork(10, 1); }, false},
        {"ALookedProcessEnded", [](fakes::FakeProcessEvents& e) { e.Exit(1); }, false},
        {"ALookedProcessRanAnotherProgram", [](fakes::FakeProcessEvents& e) { e.Exec(1, "zsh"); },
         false},
        {"ALookedProcessRanTheSameProgramAgain",
         [](fakes::FakeProcessEvents& e) { e.Exec(1, "bash"); }, true},
        {"ANewProgramGoneBeforeItsName",
         [](fakes::FakeProcessEvents& e) {
           e.Fork(10, 1);
           e.Exec(10, "");
         },
         true},
        {"ALookedProcessGoneBeforeItsName", [](fakes::FakeProcessEvents& e) { e.Exec(1, ""); },
         false},
        {"ANameBeganToBeSummed",
         [](fakes::FakeProcessEvents& e) {
           for (uint32_t pid = 10; pid <= 10 + ProcessEventReporter::kStartsPerLook; ++pid) {
             e.Exec(pid, "sh");
             e.Exit(pid);
           }
         },
         false},
    }),
    [](const auto& info) { return info.param.name; });

// A look that the OS tells repeats the last one leaves the picture and the reports as a look of
// the same processes would; a look that reads the processes again puts a changed picture right.
TEST(ProcessEventReporterRepeat, ARepeatedLookKeepsThePictureOfTheLastOne) {
  EveryRig rig;
  rig.Look(kBase);
  rig.events.Fork(10, 1, 1);
  rig.events.Exec(10, "cc1", 1);
  rig.events.Exit(10, 2);
  rig.processes.Push(fakes::Repeating(kBase));
  const int nexts = rig.processes.nexts;
  rig.monitor.Tick();
  EXPECT_EQ(rig.processes.nexts, nexts) << "the repeat is taken unread";
  EXPECT_EQ(rig.monitor.Between()->Processes(), 2u);
  rig.events.Exit(1, 3);
  rig.Look({{2, "init"}});
  EXPECT_EQ(rig.Lines(), (std::vector<std::string>{"Start cc1 14:00:01", "Stop cc1 14:00:02",
                                                   "Stop bash 14:00:03"}));
}

// The lines of the first kStartsPerLook starts and ends of name, at second, before it is summed.
std::vector<std::string> ListedBeforeTheSum(const std::string& name, const std::string& second) {
  std::vector<std::string> lines;
  for (int i = 0; i < ProcessEventReporter::kStartsPerLook; ++i) {
    lines.push_back("Start " + name + " " + second);
    lines.push_back("Stop " + name + " " + second);
  }
  return lines;
}

// A repeat after a name began to be summed, whose processes have all ended, keeps the picture of
// the last look: what the events tell next is reported once.
TEST(ProcessEventReporterRepeat, ARepeatAfterANameBeganToBeSummedKeepsThePicture) {
  EveryRig rig;
  rig.Look(kBase);
  for (uint32_t pid = 10; pid <= 10 + ProcessEventReporter::kStartsPerLook; ++pid) {
    rig.events.Exec(pid, "sh", 1);
    rig.events.Exit(pid, 1);
  }
  const int nexts = rig.processes.nexts;
  rig.Repeat(kBase);
  ASSERT_EQ(rig.processes.nexts, nexts) << "the repeat is taken unread";
  EXPECT_EQ(rig.monitor.Between()->Processes(), kBase.size());
  rig.events.Exec(1, "zsh", 2);
  rig.Look({{1, "zsh"}, {2, "init"}});
  std::vector<std::string> expected = ListedBeforeTheSum("sh", "14:00:01");
  expected.insert(expected.end(),
                  {"Start zsh 14:00:02", "Stop bash 14:00:02", "sh: 1 starts and ends"});
  EXPECT_EQ(rig.Lines(), expected);
}

// A single start in a half second is calm: the summing ends at that look, and is told then.
TEST(ProcessEventReporterFlood, ASingleStartEndsTheSumming) {
  EveryRig rig;
  rig.Look(kBase);
  for (uint32_t pid = 100; pid < 120; ++pid) {
    rig.events.Exec(pid, "sh", 1);
    rig.events.Exit(pid, 1);
  }
  rig.Look(kBase);
  rig.events.Exec(200, "sh", 2);
  rig.events.Exit(200, 2);
  rig.Look(kBase);
  std::vector<std::string> expected = ListedBeforeTheSum("sh", "14:00:01");
  expected.push_back("sh: 16 starts and ends");
  EXPECT_EQ(rig.Lines(), expected);
}

// The starts of a summed name are not what keeps an episode on: one that began while the flood
// ran ends at the next look, and the short program after it is listed.
TEST(ProcessEventReporterFlood, ASummedFloodDoesNotKeepAnEpisodeOn) {
  EveryRig rig;
  rig.Look(kBase);
  for (uint32_t pid = 100; pid < 500; ++pid) {
    rig.events.Exec(pid, "sh", 1);
    rig.events.Exit(pid, 1);
  }
  rig.monitor.DrainEvents();
  rig.events.Lose(2);
  rig.Look(kBase);
  rig.events.Exec(10, "backup", 2);
  rig.events.Exit(10, 3);
  rig.Look(kBase);
  std::vector<std::string> expected = ListedBeforeTheSum("sh", "14:00:01");
  expected.insert(expected.end(),
                  {"2 programs started and ended too fast to list", "Start backup 14:00:02",
                   "Stop backup 14:00:03", "sh: 395 starts and ends"});
  EXPECT_EQ(rig.Lines(), expected);
}

// The starts of a summed name passed over in an episode still tell that its flood goes on.
TEST(ProcessEventReporterFlood, ASummedNameStaysSummedThroughAnEpisode) {
  EveryRig rig;
  rig.Look(kBase);
  uint32_t pid = 100;
  for (int i = 0; i < 20; ++i, ++pid) {
    rig.events.Exec(pid, "sh", 1);
    rig.events.Exit(pid, 1);
  }
  rig.Look(kBase);
  rig.events.Lose(2);
  for (int i = 0; i < 20; ++i, ++pid) {
    rig.events.Exec(pid, "sh", 2);
    rig.events.Exit(pid, 2);
  }
  rig.Look(kBase);
  for (int i = 0; i < 3; ++i, ++pid) {
    rig.events.Exec(pid, "sh", 3);
    rig.events.Exit(pid, 3);
  }
  rig.Look(kBase);
  rig.Look(kBase);
  std::vector<std::string> expected = ListedBeforeTheSum("sh", "14:00:01");
  expected.insert(expected.end(),
                  {"2 programs started and ended too fast to list", "sh: 38 starts and ends"});
  EXPECT_EQ(rig.Lines(), expected);
}

// In an episode a name with more starts than the bound is summed, the starts passed over
// included; one with as many as the bound is counted with the rest.
TEST(ProcessEventReporterFlood, AnEpisodeSumsOnlyTheNamesOverTheBound) {
  EveryRig rig;
  rig.Look(kBase);
  rig.events.Lose(2);
  uint32_t pid = 100;
  for (const auto& [name, starts] : {std::pair{"sh", 100}, std::pair{"cc1", 5}}) {
    for (int i = 0; i < starts; ++i, ++pid) {
      rig.events.Exec(pid, name, 1);
      rig.events.Exit(pid, 1);
    }
  }
  rig.Look(kBase);
  rig.Look(kBase);
  EXPECT_EQ(rig.Lines(), (std::vector<std::string>{"7 programs started and ended too fast to list",
                                                   "sh: 100 starts and ends"}));
}

// Each episode of losses tells its own number.
TEST(ProcessEventReporterLoss, EachEpisodeTellsItsOwnNumber) {
  EveryRig rig;
  rig.Look(kBase);
  for (const uint64_t dropped : {30, 4}) {
    rig.events.Drop(dropped);
    rig.Look(kBase);
    rig.Look(kBase);
  }
  EXPECT_EQ(rig.Lines(),
            (std::vector<std::string>{
                "the system dropped 30 process events; the looks put the picture right",
                "the system dropped 4 process events; the looks put the picture right"}));
}

// A count not yet told when the run ends is told then.
TEST(ProcessEventReporterFlood, TheEndTellsACountNotYetTold) {
  EveryRig rig;
  rig.Look(kBase);
  rig.events.Lose(7);
  rig.monitor.DrainEvents();
  EXPECT_TRUE(rig.list.lines.empty());
  rig.monitor.Finish();
  EXPECT_EQ(rig.Lines(), std::vector<std::string>{"7 programs started and ended too fast to list"});
}

// A drain applies a bounded number of events, so a flood cannot hold up the tick.
TEST(ProcessEventReporterFlood, OneDrainTakesABoundedNumberOfEvents) {
  EveryRig rig;
  rig.Look(kBase);
  for (uint32_t i = 0; i < 2 * ProcessEventReporter::kEventsPerDrain; ++i)
    rig.events.Exit(5000 + i);
  rig.monitor.DrainEvents();
  EXPECT_EQ(rig.events.Waiting(), static_cast<size_t>(ProcessEventReporter::kEventsPerDrain));
}

// Without process events the tick is the plain look: the same lines for the same snapshots.
TEST(ProcessEventReporterPlain, LooksAloneReportAsWithoutEvents) {
  EveryRig every;
  fakes::MonitorRig plain;
  const std::vector<Processes> looks = {
      kBase, {{1, "bash"}, {3, "a"}, {4, "a"}}, {{1, "bash"}, {4, "a"}, {5, "b"}}, {{1, "x"}}};
  for (const Processes& look : looks) {
    every.Look(look);
    plain.processes.Push(fakes::Listing(look));
    plain.monitor.Tick();
  }
  EXPECT_EQ(every.list.lines, plain.list.lines);
}

}  // namespace
}  // namespace tolvane::monitor
