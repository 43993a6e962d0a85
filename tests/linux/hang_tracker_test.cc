// The hang timing: stuck at every probe for five seconds, and only stuck threads remembered.
#include "platform/linux/hang_tracker.h"

#include <gtest/gtest.h>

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
  EXPECT_FALSE(tracker.Probe(1, false));
  EXPECT_FALSE(tracker.Probe(2, true));
  EXPECT_FALSE(tracker.Probe(3, true));
  EXPECT_EQ(tracker.Tracked(), 2u);

  tracker.BeginRound();
  EXPECT_FALSE(tracker.Probe(2, false));  // 2 answers again and is dropped at once
  EXPECT_EQ(tracker.Tracked(), 1u);

  tracker.BeginRound();  // 3 was not probed in the round before: it has ended
  EXPECT_EQ(tracker.Tracked(), 0u);
}

TEST(HangTrackerTest, HungFromFiveSecondsOnUntilItWakes) {
  ManualClock clock;
  HangTracker tracker(clock);
  EXPECT_FALSE(tracker.Probe(7, true));
  clock.now_ns = HangTracker::kHangNanoseconds - 1;
  EXPECT_FALSE(tracker.Probe(7, true));
  clock.now_ns = HangTracker::kHangNanoseconds;
  EXPECT_TRUE(tracker.Probe(7, true));
  clock.now_ns += 60'000'000'000;
  EXPECT_TRUE(tracker.Probe(7, true));
  EXPECT_FALSE(tracker.Probe(7, false));
  EXPECT_FALSE(tracker.Probe(7, true));
}

}  // namespace
}  // namespace tolvane::linux_test
