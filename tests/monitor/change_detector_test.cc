// The tick: what is reported, in which order, and how the baseline moves on.
#include "monitor/change_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fakes/monitor_rig.h"

namespace tolvane::monitor {
namespace {

using platform::Option;
using Names = std::vector<std::string>;

// One tick of a case: the snapshot (nullopt: the OS refuses it) and the Start and Stop states.
struct Step {
  std::optional<Names> names;
  platform::Check_State start = 1;
  platform::Check_State stop = 1;
};

struct TickCase {
  std::string name;
  std::vector<Step> steps;
  Names events;
};

class TickTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickTest, ReportsExactlyTheseChanges) {
  fakes::MonitorRig rig;
  for (const Step& step : GetParam().steps) {
    rig.options.Set(Option::kStart, step.start);
    rig.options.Set(Option::kStop, step.stop);
    if (step.names) {
      rig.processes.PushNames(*step.names);
    } else {
      rig.processes.Push(fakes::Refused());
    }
    rig.monitor.Tick();
  }
  EXPECT_EQ(rig.Events(), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TickTest,
    ::testing::ValuesIn(std::vector<TickCase>{
        {"FirstTickIsSilent", {{Names{"a", "b"}}}, {}},
        {"SecondTickReportsOnlyChanges",
         {{Names{"a", "b"}}, {Names{"a", "c"}}},
         {"Stop b", "Start c"}},
        {"OneNameBaselineCompares",
         {{Names{"a"}}, {Names{"b", "c"}}},
         {"Stop a", "Start b", "Start c"}},
        {"StopsFirstEachGroupAscending",
         {{Names{"m", "z", "k"}}, {Names{"y", "m", "b"}}},
         {"Stop k", "Stop z", "Start b", "Start y"}},
        {"OneOfTwoInstancesEnds", {{Names{"a", "x", "x"}}, {Names{"a", "x"}}}, {}},
        {"SecondInstanceStarts", {{Names{"a", "x"}}, {Names{"a", "x", "x"}}}, {}},
        {"LastInstancesEndOneStopPerEntry",
         {{Names{"a", "x", "x"}}, {Names{"a"}}},
         {"Stop x", "Stop x"}},
        {"TwoNewEntriesOfOneName",
         {{Names{"a", "b"}}, {Names{"a", "b", "n", "n"}}},
         {"Start n", "Start n"}},
        {"LetterCaseMakesADifferentName",
         {{Names{"a", "App"}}, {Names{"a", "app"}}},
         {"Stop App", "Start app"}},
        {"StartedAndEndedBetweenTicks", {{Names{"a", "b"}}, {Names{"a", "b"}}}, {}},
        {"RefusedSnapshotKeepsBaseline",
         {{Names{"a", "b"}}, {std::nullopt}, {Names{"a", "c"}}},
         {"Stop b", "Start c"}},
        {"RefusedFirstSnapshotStaysSilent",
         {{std::nullopt}, {Names{"a", "b"}}, {Names{"a"}}},
         {"Stop b"}},
        {"EmptySnapshotIsNoList", {{Names{"a", "b"}}, {Names{}}, {Names{"a", "b"}}}, {}},
        {"StopOffMissesEndsForGood", {{Names{"a", "b"}}, {Names{"a"}, 1, 0}, {Names{"a"}}}, {}},
        {"StartOffMissesStartsForGood",
         {{Names{"a"}}, {Names{"a", "b"}, 0, 1}, {Names{"a", "b"}}},
         {}},
        {"GrayedCountsAsOff", {{Names{"a", "b"}}, {Names{"a", "c"}, 2, 2}}, {}},
        {"BothOffStillMovesBaseline",
         {{Names{"a", "b"}}, {Names{"c", "d"}, 0, 0}, {Names{"c", "e"}}},
         {"Stop d", "Start e"}},
    }),
    [](const auto& info) { return info.param.name; });

TEST(TickTest, PartialListingKeepsBaselineAndReportsNothing) {
  fakes::MonitorRig rig;
  rig.Tick({"a", "b", "c"});
  rig.processes.Push(fakes::FailingAt({{1, "a"}, {2, "b"}, {3, "c"}}, 1));
  rig.monitor.Tick();
  EXPECT_TRUE(rig.Events().empty());
  rig.Tick({"a", "c"});
  EXPECT_EQ(rig.Events(), (Names{"Stop b"}));
}

TEST(TickTest, ResetForgetsBaselineAndZeroesUpperIndexes) {
  fakes::MonitorRig rig;
  rig.Tick({"a", "b", "c"});
  EXPECT_EQ(rig.monitor.Detector().Proc_Old_Max(), 2);
  rig.monitor.Reset();
  EXPECT_EQ(rig.monitor.Detector().Proc_Old_Max(), 0);
  EXPECT_EQ(rig.monitor.Detector().Proc_Now_Max(), 0);
  rig.Tick({"x"});
  EXPECT_TRUE(rig.Events().empty());
}

TEST(TickTest, ReadsStartAndStopOncePerTick) {
  fakes::MonitorRig rig;
  rig.options.Set(Option::kLog, 0);
  rig.Tick({"a", "b"});
  const int before = rig.options.reads;
  rig.Tick({"c", "d"});  // four changes, no beep or log option in play for stops
  // Stop and Start once each, then Beep and Log once per report (two Stops: Log only).
  EXPECT_EQ(rig.options.reads - before, 2 + 2 * 1 + 2 * 2);
}

}  // namespace
}  // namespace tolvane::monitor

namespace tolvane::monitor {
namespace {

// What the detector must report for one pair of scans, by the plain definition: every entry of
// the old list whose name the new one lacks, in ascending order, then the same the other way.
Names Expected(Names old_names, Names new_names) {
  std::sort(old_names.begin(), old_names.end());
  std::sort(new_names.begin(), new_names.end());
  auto lacks = [](const Names& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) == list.end();
  };
  Names events;
  for (const auto& name : old_names) {
    if (lacks(new_names, name)) events.push_back("Stop " + name);
  }
  for (const auto& name : new_names) {
    if (lacks(old_names, name)) events.push_back("Start " + name);
  }
  return events;
}

TEST(TickTest, AgreesWithThePlainDefinitionOnRandomScans) {
  // Few, similar names (a prefix, letter case, the empty name) so that duplicates and near
  // misses are common.
  const Names alphabet{"", "a", "ax", "A", "b", "ba"};
  std::mt19937 random(20261220);
  auto random_list = [&] {
    Names list(1 + random() % 7);
    for (auto& name : list) name = alphabet[random() % alphabet.size()];
    return list;
  };
  for (int round = 0; round < 2000; ++round) {
    const Names old_names = random_list();
    const Names new_names = random_list();
    fakes::MonitorRig rig;
    rig.Tick(old_names);
    rig.Tick(new_names);
    ASSERT_EQ(rig.Events(), Expected(old_names, new_names)) << "round " << round;
  }
}

}  // namespace
}  // namespace tolvane::monitor
