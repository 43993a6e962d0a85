// The hang timing: stuck at every probe for five seconds, and only stuck threads remembered.
#include "platform/linux/hang_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvane::linux_test {
namespace {

using platform::linux_os::HangTracker;

class ManualClock final : public platform::linux_os::MonotonicClock {
 public:
  int64_t NowNanoseconds() override { return now_ns; }
  int64_t now_ns = 0;
};

TEST(HangTrackerTest, RemembersOnlyThreadsStillStuck) {
  ManualClock clock;
  HangTracker tracker(clock);
  tracker.BeginRound();
  EXPECT_FALSE(tracker.Probe(1, 1, false));
  EXPECT_FALSE(tracker.Probe(1, 2, true));
  EXPECT_FALSE(tracker.Probe(1, 3, true));
  EXPECT_EQ(tracker.Tracked(), 2u);

  tracker.BeginRound();
  EXPECT_FALSE(tracker.Probe(1, 2, false));  // 2 answers again and is dropped at once
  EXPECT_EQ(tracker.Tracked(), 1u);

  tracker.BeginRound();  // 3 was not probed in the round before: it has ended
  EXPECT_EQ(tracker.Tracked(), 0u);
}

TEST(HangTrackerTest, HungFromFiveSecondsOnUntilItWakes) {
  ManualClock clock;
  HangTracker tracker(clock);
  EXPECT_FALSE(tracker.Probe(7, 7, true));
  clock.now_ns = HangTracker::kHangNanoseconds - 1;
  EXPECT_FALSE(tracker.Probe(7, 7, true));
  clock.now_ns = HangTracker::kHangNanoseconds;
  EXPECT_TRUE(tracker.Probe(7, 7, true));
  clock.now_ns += 60'000'000'000;
  EXPECT_TRUE(tracker.Probe(7, 7, true));
  EXPECT_FALSE(tracker.Probe(7, 7, false));
  EXPECT_FALSE(tracker.Probe(7, 7, true));
}

// Walks the stuck threads of process pid as the thread snapshot does, probing each one as
// delivered; wakes is the thread that answers at its probe.
std::vector<uint32_t> WalkStuck(HangTracker& tracker, uint32_t pid, uint32_t wakes) {
  std::vector<uint32_t> walked;
  for (uint32_t tid = tracker.NextStuckThread(pid, 0); tid != 0;
       tid = tracker.NextStuckThread(pid, tid)) {
    walked.push_back(tid);
    tracker.Probe(pid, tid, tid != wakes);
  }
  return walked;
}

TEST(HangTrackerTest, WalksTheStuckThreadsOfOneProcess) {
  ManualClock clock;
  HangTracker tracker(clock);
  for (uint32_t tid : {30u, 20u, 40u, 10u}) tracker.Probe(200, tid, true);
  tracker.Probe(100, 15, true);
  tracker.Probe(300, 5, true);
  tracker.Probe(200, 50, false);  // never stuck: not remembered

  EXPECT_EQ(WalkStuck(tracker, 200, 20), (std::vector<uint32_t>{10, 20, 30, 40}));
  EXPECT_EQ(WalkStuck(tracker, 200, 0), (std::vector<uint32_t>{10, 30, 40}));
  EXPECT_EQ(WalkStuck(tracker, 250, 0), std::vector<uint32_t>{});
  EXPECT_EQ(tracker.NextStuckThread(300, 4294967295u), 0u);
}

}  // namespace
}  // namespace tolvane::linux_test
