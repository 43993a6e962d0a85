// The tick: what is reported, in which order, and how the baseline moves on.
#include "monitor/change_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fakes/monitor_rig.h"

namespace tolvane::monitor {
namespace {

using platform::Option;
using Names = std::vector<std::string>;

// One tick of a case: the snapshot (nullopt: the OS refuses it), the Start and Stop states, the
// entry at which the listing breaks off (-1: none) and the names that refill the baseline
// before the look, as the every-program mode does (nullopt: no refill).
struct Step {
  Step(std::optional<Names> names_in, platform::Check_State start_in = 1,
       platform::Check_State stop_in = 1)
      : names(std::move(names_in)), start(start_in), stop(stop_in) {}

  std::optional<Names> names;
  platform::Check_State start;
  platform::Check_State stop;
  int fail_at = -1;
  std::optional<Names> refill;
  // The OS tells that the snapshot repeats the last one (taken unread when the detector asks).
  bool repeat_told = false;
};

Step BrokenOffAt(Names names, int at) {
  Step step(std::move(names));
  step.fail_at = at;
  return step;
}
Step RefilledThen(Names refill, Names names) {
  Step step(std::move(names));
  step.refill = std::move(refill);
  return step;
}
Step ToldARepeat(Step step) {
  step.repeat_told = true;
  return step;
}

// The detector by itself over the rig's fakes, so that a step can refill its baseline.
struct DetectorRig : fakes::MonitorRig {
  ProcessScan scan{{processes, threads, threads, diagnostics}};
  EventReport report{{clock, beeper, files, folder, diagnostics}, options, list};
  ChangeDetector detector{scan, report, options};
};

struct TickCase {
  std::string name;
  std::vector<Step> steps;
  Names events;
};

class TickTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickTest, ReportsExactlyTheseChanges) {
  DetectorRig rig;
  rig.detector.Reset();
  for (const Step& step : GetParam().steps) {
    rig.options.Set(Option::kStart, step.start);
    rig.options.Set(Option::kStop, step.stop);
    if (!step.names) {
      rig.processes.Push(fakes::Refused());
    } else if (step.fail_at >= 0) {
      std::vector<std::pair<uint32_t, std::string>> listed;
      for (const std::string& name : *step.names) {
        listed.emplace_back(static_cast<uint32_t>(listed.size() + 1), name);
      }
      rig.processes.Push(fakes::FailingAt(std::move(listed), step.fail_at));
    } else {
      std::vector<std::pair<uint32_t, std::string>> listed;
      for (const std::string& name : *step.names) {
        listed.emplace_back(static_cast<uint32_t>(listed.size() + 1), name);
      }
      rig.processes.Push(step.repeat_told ? fakes::Repeating(std::move(listed))
                                          : fakes::Listing(std::move(listed)));
    }
    if (step.refill) {
      rig.detector.RefillBaseline([&](Name_List& baseline) {
        baseline.Clear();
        for (const std::string& name : *step.refill) baseline.Append(name);
        baseline.Sort();
      });
    }
    rig.detector.Timer1_Timer();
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
        // A look that lists the baseline's names in the baseline's order is the baseline; any
        // other look, however close, is compared in full.
        {"ChangeAfterAnUnchangedLook",
         {{Names{"b", "a"}}, {Names{"b", "a"}}, {Names{"b", "c"}}},
         {"Stop a", "Start c"}},
        {"SameNamesInAnotherOrderThenALastOneGone",
         {{Names{"c", "a", "b"}}, {Names{"b", "c", "a"}}, {Names{"b", "c"}}},
         {"Stop a"}},
        {"NameReplacedByOneOfEqualLengthInPlace",
         {{Names{"cc", "aa", "bb"}}, {Names{"cc", "ab", "bb"}}},
         {"Stop aa", "Start ab"}},
        {"OneOfTwoEqualNamesReplaced", {{Names{"x", "x"}}, {Names{"x", "y"}}}, {"Start y"}},
        {"TheBaselineFollowedByOneMore", {{Names{"b", "a"}}, {Names{"b", "a", "c"}}}, {"Start c"}},
        {"TheBaselineLackingItsLastOnes",
         {{Names{"c", "a", "b"}}, {Names{"c"}}},
         {"Stop a", "Stop b"}},
        {"RefusedLookBetweenTwoEqualOnes",
         {{Names{"b", "a"}}, {std::nullopt}, {Names{"b", "a"}}, {Names{"b"}}},
         {"Stop a"}},
        {"BrokenOffLookBetweenTwoEqualOnes",
         {{Names{"c", "a", "b"}},
          BrokenOffAt({"c", "a", "b"}, 2),
          BrokenOffAt({"c", "x", "b"}, 2),
          {Names{"c", "a", "b"}},
          {Names{"c", "a"}}},
         {"Stop b"}},
        {"RefilledBaselineThenTheLastLookAgain",
         {{Names{"b", "a"}}, RefilledThen({"a", "b", "v"}, {"b", "a"})},
         {"Stop v"}},
        {"RefillWithAnotherNameInPlaceOfOneThenTheLastLookAgain",
         {{Names{"b", "a"}}, RefilledThen({"b", "v"}, {"b", "a"})},
         {"Stop v", "Start a"}},
        {"RefillWithTheSameNamesThenTheLastLookAgain",
         {{Names{"b", "a"}}, RefilledThen({"a", "b"}, {"b", "a"}), {Names{"b"}}},
         {"Stop a"}},
        {"RefillBeforeTheFirstLookIsNoBaseline", {RefilledThen({"z"}, {"a"}), {Names{"a"}}}, {}},
        // A repeat is taken unread (so "c" is never seen) only while the baseline is the last
        // whole scan, and the baseline stays that scan.
        {"ARepeatOfTheLastScanIsTakenUnread",
         {{Names{"a", "b"}}, ToldARepeat({Names{"a", "c"}}), {Names{"a"}}},
         {"Stop b"}},
        {"ARepeatAfterARefillWithOtherNamesIsRead",
         {{Names{"a", "b"}}, ToldARepeat(RefilledThen({"a"}, {"a", "b"}))},
         {"Start b"}},
        {"ARepeatAfterARefillWithTheSameNamesIsTakenUnread",
         {{Names{"a", "b"}}, ToldARepeat(RefilledThen({"a", "b"}, {"a", "c"}))},
         {}},
        {"ARepeatAtTheFirstLookIsRead",
         {ToldARepeat({Names{"a"}}), {Names{"b"}}},
         {"Stop a", "Start b"}},
        {"ARepeatAfterARefusedSnapshotIsTakenUnread",
         {{Names{"a", "b"}}, {std::nullopt}, ToldARepeat({Names{"a", "c"}}), {Names{"a"}}},
         {"Stop b"}},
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
    // A third look close to the second: the same list, the same names in another order, or one
    // name replaced.
    Names close = new_names;
    if (round % 3 == 1) std::shuffle(close.begin(), close.end(), random);
    if (round % 3 == 2) close[random() % close.size()] = alphabet[random() % alphabet.size()];
    const size_t told = rig.Events().size();
    rig.Tick(close);
    const Names events = rig.Events();
    ASSERT_EQ(Names(events.begin() + static_cast<std::ptrdiff_t>(told), events.end()),
              Expected(new_names, close))
        << "round " << round;
  }
}

}  // namespace
}  // namespace tolvane::monitor
