// SequenceGaps: the events dropped on each CPU, from the kernel's count of that CPU's events.
#include "platform/linux/proc_events/sequence_gaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::linux_test {
namespace {

using platform::linux_os::SequenceGaps;

// Feeds the events of each case in order to one SequenceGaps and compares what Take returns with
// the drop count written beside each event. What is expected of an event depends on the earlier
// ones of the same CPU, so their order matters.
struct Event {
  uint32_t cpu;
  uint32_t seq;
  uint32_t dropped;  // what Take must tell of it
};

struct GapCase {
  std::string name;
  std::vector<Event> events;
};

class SequenceGapsTest : public testing::TestWithParam<GapCase> {};

TEST_P(SequenceGapsTest, TellsTheEventsDroppedBeforeEach) {
  SequenceGaps gaps;
  for (size_t i = 0; i < GetParam().events.size(); ++i) {
    const Event& event = GetParam().events[i];
    EXPECT_EQ(gaps.Take(event.cpu, event.seq), event.dropped) << "event " << i;
  }
}

constexpr uint32_t kLast = 0xFFFFFFFFu;

// A gap is the new count less the previous one less one, modulo 2^32: 7 then 11 gives 3, and
// 0xFFFFFFFF then 2 gives 2, for the lost 0 and 1. By that sum 1000 then 10 would give 4294966305,
// but 0 is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceGapsTest,
    testing::Values(
        GapCase{"InTurnNone", {{0, 7, 0}, {0, 8, 0}, {0, 9, 0}}},
        GapCase{"FirstOfEachCpuTellsNothing", {{0, 500, 0}, {3, 90, 0}, {3, 91, 0}}},
        GapCase{"AGapTellsItsLength", {{0, 7, 0}, {0, 11, 3}, {0, 12, 0}}},
        GapCase{"EachCpuCountsItsOwn", {{0, 7, 0}, {1, 100, 0}, {0, 8, 0}, {1, 105, 4}}},
        GapCase{"TheCountWrapsWithoutAGap", {{2, kLast - 1, 0}, {2, kLast, 0}, {2, 0, 0}}},
        GapCase{"AGapAcrossTheWrap", {{2, kLast, 0}, {2, 2, 2}}},
        GapCase{"ACountSetBackTellsNoDrop", {{0, 1000, 0}, {0, 10, 0}, {0, 11, 0}}},
        GapCase{"ACpuBeyondTheLastFollowedIsPassedOver",
                {{SequenceGaps::kMostCpus, 1, 0}, {SequenceGaps::kMostCpus, 9, 0}}}),
    [](const testing::TestParamInfo<GapCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane::linux_test
