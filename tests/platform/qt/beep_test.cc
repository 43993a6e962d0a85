// The window mode's beep: one sound per tick however many starts ask, the theme's bell or the
// fallback when the sound system cannot play it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/sound/canberra_sound.h"
#include "platform/qt/sound/one_beep_per_tick.h"

namespace tolvane::qt {
namespace {

struct CountingBeeper : platform::Beeper {
  void Beep() override { ++beeps; }
  int beeps = 0;
};

// The event loop's turns, run when the test says.
struct FakeTurns {
  OneBeepPerTick::Later Later() {
    return [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
  }
  void Turn() {
    std::deque<std::function<void()>> now;
    now.swap(tasks);
    for (auto& task : now) task();
  }
  std::deque<std::function<void()>> tasks;
};

struct TickCase {
  std::string name;
  std::vector<int> beeps_per_tick;  // the report's beep requests in each tick
  int sounds;
};

class BeepsPerTick : public testing::TestWithParam<TickCase> {};

TEST_P(BeepsPerTick, SoundOncePerTickThatAsks) {
  CountingBeeper sound;
  FakeTurns turns;
  OneBeepPerTick once(sound, turns.Later());
  for (const int requests : GetParam().beeps_per_tick) {
    for (int i = 0; i < requests; ++i) once.Beep();
    turns.Turn();  // the tick ends and the event loop turns
  }
  EXPECT_EQ(sound.beeps, GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(Ticks, BeepsPerTick,
                         testing::Values(TickCase{"NoStartNoSound", {0, 0}, 0},
                                         TickCase{"OneStart", {1}, 1},
                                         TickCase{"ABuildsHundredStartsInOneTick", {700}, 1},
                                         TickCase{"EveryTickWithStartsSoundsOnce", {3, 1, 250}, 3},
                                         TickCase{"QuietTicksBetween", {2, 0, 0, 5, 0}, 2}),
                         [](const testing::TestParamInfo<TickCase>& info) {
                           return info.param.name;
                         });

TEST(BeepsPerTick, TheSoundIsAskedForAtTheFirstRequestNotLater) {
  CountingBeeper sound;
  FakeTurns turns;
  OneBeepPerTick once(sound, turns.Later());
  once.Beep();
  EXPECT_EQ(sound.beeps, 1);
}

TEST(CanberraSound, FallsBackWhenNoSoundSystemCanPlayIt) {
  // A driver that does not exist: libcanberra cannot open any sound system.
  ::setenv("CANBERRA_DRIVER", "tolvane-no-such-driver", 1);
  CountingBeeper fallback;
  {
    CanberraSound sound(fallback);
    sound.Beep();
    sound.Beep();
  }
  ::unsetenv("CANBERRA_DRIVER");
  EXPECT_EQ(fallback.beeps, 2);
}

}  // namespace
}  // namespace tolvane::qt
